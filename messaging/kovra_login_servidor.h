#pragma once
// The login on an office data server that checks logins itself (the
// installation's CheckAccess): after the typed values pass the workstation's
// own checks, the server validates them against its tables by the same rules
// and messages as ValidateLogin, and from then on the connection works as
// that user. The login flow calls ValidateLoginOnServer where it would call
// ValidateLogin, before it reads the office tables (the server answers
// nothing else until a user is logged in), and loads the company list only
// after it accepted.
//
// Thread rules: UI thread.

#include <string>
#include <string_view>

namespace kovra {

class TCD;

// The checks the workstation makes before asking the server: a number above
// 0. Answers the message ("Usuário não Informado.\r") or empty text.
std::string LocalLoginChecks(std::string_view number);

// Answers the validation's messages, each ending with a carriage return,
// empty when the server accepted the user; then workRecord holds the user
// record with his profile's rights and a blank password, for
// tKovraUsuarioLogado::FillFromOfficeUser. A failed request was shown by the
// data client and raises EServidorDadosError.
std::string ValidateLoginOnServer(TCD& client, std::string_view number, std::string_view password,
                                  std::string& workRecord);

}  // namespace kovra

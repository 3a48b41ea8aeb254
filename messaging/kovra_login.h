#pragma once
// The login's decisions, shared by the login window and kovra-cli: the typed
// user checked by the system's rules and made the logged-in user with the
// companies he may choose, and the company preselected for him among them.
//
// Thread rules: UI thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace kovra {

class OfficeTables;
class tCfgAcessoEmpresas;
class tKovraBlocoDadosEmpresas;
class tKovraUsuarioLogado;

// The name shown beside the typed user number when its field is left: a
// blank and the user's trimmed name, " * Não Encontrado *" when no user has
// that number, empty for a blank number or 0 (not looked up).
std::string TypedUserNameText(std::string_view number, OfficeTables& tables);

// With the office tables open and the full company list loaded: validates the
// number and password (the messages, one line each, empty when accepted);
// when accepted, user becomes that user without a company, his access list is
// read when the office restricts access, and his sorted company list is
// built and stored in user.Companies. A refused login leaves user as it was.
std::string LogInUser(std::string_view number, std::string_view password, OfficeTables& tables,
                      tKovraBlocoDadosEmpresas& companies, const tCfgAcessoEmpresas& access,
                      tKovraUsuarioLogado& user);

// The same for a user already validated (by ValidateLogin, or by an office
// server that checks logins): workRecord is his user record with his
// profile's rights, as ValidateLogin leaves it.
void LogInValidatedUser(const char* workRecord, OfficeTables& tables,
                        tKovraBlocoDadosEmpresas& companies, const tCfgAcessoEmpresas& access,
                        tKovraUsuarioLogado& user);

// The index in user.Companies to preselect: the current company, else the
// one remembered for this user on the workstation, else the first; -1 for an
// empty list.
int32_t PreselectedCompany(const tKovraUsuarioLogado& user);

// The index in user.Companies of the company remembered for this user on the
// workstation; -1 when none is remembered for him or it is no longer his.
int32_t RememberedCompany(const tKovraUsuarioLogado& user);

}  // namespace kovra

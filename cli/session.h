#pragma once
// One run of kovra-cli against the office's data server: the data client and
// its connection, the checks the main window makes when it connects (the
// server's name and version), the office tables the login reads, and the
// login itself: the credentials checked by the system's rules, the user's
// companies built by the office's access rules, and the company worked for:
// the one asked for (for this run only), else the one remembered for this
// user on the workstation, else his only one, else, for reading, the first.
// Only RememberCompany changes what is remembered, so a code given to one
// command never steers the next.
//
// Each step answers an exit code; the system's messages have gone through
// the message port by then.
//
// Thread rules: the program's one thread.

#include <optional>
#include <string>

#include "cli/exit_codes.h"
#include "dataclient/installation_settings.h"
#include "dataclient/tcd.h"
#include "masterdata/office_tables.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra::cli {

class Session {
  public:
    Session(std::optional<std::string> host, std::optional<int> port,
            const InstallationSettings& installation);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ExitCode Connect();
    // number and password as cp1252 texts.
    ExitCode Login(const std::string& number, const std::string& password);
    // typed: the company code as typed (cp1252), none for the default.
    // forWriting: refuse to take the first of several companies by default.
    ExitCode ChooseCompany(const std::optional<std::string>& typed, bool forWriting);
    // Remembers the current company for this user on the workstation.
    bool RememberCompany();

    // What a failed step of a command means: the connection or the data
    // server failed (exit 2), or a rule refused (exit 1).
    ExitCode FailureCode() const;

    TCD& Client() { return client_; }
    OfficeTables& Tables() { return tables_; }
    tKovraUsuarioLogado& User() { return user_; }
    tBlocoRegKovraConversasCtb& Sections() { return sections_; }

  private:
    bool CheckServer();

    std::optional<std::string> host_;
    std::optional<int> port_;
    TCD client_;
    OfficeTables tables_{&client_};
    tKovraUsuarioLogado user_;
    tBlocoRegKovraConversasCtb sections_{&client_};
};

}  // namespace kovra::cli

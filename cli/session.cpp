/*
 * Carries one run against the data server through dialling, the server check, the login and the
 * choice of company. The constructor makes this session's client and tables the process-wide ones,
 * and the destructor withdraws them. Connect has to come first, because Login reads its tables
 * through the connected client, and ChooseCompany picks from the companies the login put in user_.
 * A step that fails leaves its reason in the client's state, which FailureCode reads to tell a
 * lost connection from a refusal.
 */
#include "cli/session.h"

#include <chrono>

#include "cli/aimed_connection.h"
#include "dataclient/server_check.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "masterdata/access_settings.h"
#include "masterdata/visible_companies.h"
#include "messaging/kovra_indicador_utilizacao.h"
#include "messaging/kovra_login.h"
#include "messaging/kovra_login_servidor.h"

namespace kovra::cli {

namespace {

// As long as the data client waits for a reply before it asks whether to go on.
constexpr std::chrono::milliseconds kConnectLimit{TCD::kDefaultReplyTimeLimitMs};

}  // namespace

// host_ is declared before client_ and so is set first; the connection is built from the member
// because the parameter has been moved from by then.
Session::Session(std::optional<std::string> host, std::optional<int> port,
                 const InstallationSettings& installation)
    : host_(std::move(host)),
      port_(port),
      client_(std::make_unique<AimedConnection>(host_, port_)) {
    client_.Installation() = installation;
    client_.SetWaitCursor(false);
    TCD::SetGlobal(&client_);
    OfficeTables::SetGlobal(&tables_);
    // The company code is read at each call, not copied now, so a company chosen later is the one
    // the store sees.
    tBlocoRegQdArquivosDiversosStore::SetCurrentCompanySource(
        [this] { return user_.CurrentCompany.Code; });
}

Session::~Session() {
    // The source captures this and the globals point at members, so all three are withdrawn while
    // those members still exist.
    tBlocoRegQdArquivosDiversosStore::SetCurrentCompanySource({});
    OfficeTables::SetGlobal(nullptr);
    TCD::SetGlobal(nullptr);
}

ExitCode Session::Connect() {
    client_.Activate();
    // The status lines name what was actually dialled.
    if (host_) client_.SetAddress(*host_);
    if (port_) client_.SetPort(*port_);
    // With TLS on, a typed port has to replace the TLS port as well as the plain one.
    if (port_ && client_.Installation().UseTls) client_.Installation().TlsPort = *port_;
    const auto deadline = std::chrono::steady_clock::now() + kConnectLimit;
    // Events are pumped on this thread until connecting ends, well or badly, or the limit passes;
    // the steady clock keeps a change of the system time from stretching the wait.
    while (client_.Connecting() && std::chrono::steady_clock::now() < deadline)
        client_.ProcessEvents();
    if (client_.Connecting()) {
        client_.Connection().Close();
        ShowError("kovra-cli: no answer from the data server at " + client_.Address() + ":" +
                  std::to_string(client_.Port()) + ".");
        return kExitFailure;
    }
    // Connecting has ended here, but perhaps without an accepted connection. When the client holds
    // an error code, no message is added.
    if (!client_.IsActive() || !client_.Accepted()) {
        // A refused token closes the connection without a word from the client.
        if (client_.SocketErrorCategory() == 0 && client_.LastErrorCode() == 0) {
            ShowError(
                "kovra-cli: the data server did not accept this workstation (check ACCESS_TOKEN "
                "in the installation settings).");
        }
        return kExitFailure;
    }
    if (!CheckServer()) {
        client_.Deactivate();
        return kExitFailure;
    }
    return kExitDone;
}

bool Session::CheckServer() {
    const std::string refusal = ServerRefusal(client_.ServerName(), client_.ServerVersion(),
                                              client_.Installation().ExpectedServerName);
    if (refusal.empty()) return true;
    ShowError(refusal, refusal.starts_with("Servidor"));
    return false;
}

ExitCode Session::Login(const std::string& number, const std::string& password) {
    user_.Clear();
    // Filled by the server's login check and read again by LogInValidatedUser below, so it must
    // stay unchanged in between.
    std::string work;
    // A server that checks logins answers nothing else before one.
    const bool onServer = client_.Installation().CheckAccess;
    if (onServer) {
        const std::string messages = ValidateLoginOnServer(client_, number, password, work);
        if (!messages.empty()) {
            ShowError(messages);
            return FailureCode();
        }
    }
    if (!tables_.Open()) return kExitFailure;
    tKovraIndicadorUtilizacaoUsuarios& indicator = tKovraIndicadorUtilizacaoUsuarios::Instance();
    indicator.Read(&client_);
    tCfgAcessoEmpresas access;
    access.Read(indicator.Indicator, &client_, true);

    tKovraBlocoDadosEmpresas lists;
    lists.LoadAll(tables_.Companies);
    // A login already checked by the server is not checked against the password again; LogInUser
    // does that only where the server does not.
    if (onServer) {
        LogInValidatedUser(work.data(), tables_, lists, access, user_);
    } else {
        const std::string messages = LogInUser(number, password, tables_, lists, access, user_);
        if (!messages.empty()) {
            ShowError(messages);
            return FailureCode();
        }
    }
    // The connection may have dropped during the reads above without producing a message.
    return client_.IsActive() ? kExitDone : kExitFailure;
}

// With three companies, none typed and none remembered, reading takes entry 0 and writing is
// refused.
ExitCode Session::ChooseCompany(const std::optional<std::string>& typed, bool forWriting) {
    const tBlocoRegKovraEmpresa& companies = user_.Companies;
    std::optional<tKovraEmpresa> chosen;
    if (typed) {
        const int32_t code = IntFromText(*typed);
        if (code <= 0) {
            ShowError("Empresa n\xE3o informada.\r");
            return kExitRefused;
        }
        // The search covers only the user's own companies, so the code of a company closed to him
        // is answered as not found.
        chosen = companies.FindCode(code);
        if (!chosen) {
            ShowError("Empresa n\xE3o encontrada.\r");
            return kExitRefused;
        }
    } else if (const int32_t index = RememberedCompany(user_); index >= 0) {
        chosen = companies.Entry(index);
    } else if (companies.Count() == 1 || (!forWriting && companies.Count() > 1)) {
        chosen = companies.Entry(0);
    } else if (companies.Count() > 1) {
        ShowError("kovra-cli: no company chosen, and the user may work for " +
                  std::to_string(companies.Count()) +
                  " companies: give --company CODE, or remember one with "
                  "'kovra-cli company use CODE' (the list: 'kovra-cli companies').");
        return kExitRefused;
    }
    // Still empty only when nothing was typed, none is remembered and the list has no entries.
    if (!chosen) {
        // The login window undoes a login that leaves no company to choose.
        user_.Clear();
        ShowError("kovra-cli: the user may work for no company.");
        return kExitRefused;
    }
    user_.SetCurrentCompany(*chosen);
    return kExitDone;
}

bool Session::RememberCompany() {
    return user_.RememberLastLogin();
}

ExitCode Session::FailureCode() const {
    // Judges the client as it is now, so ask right after the failed step, before another request
    // can change the last error.
    const bool serverFailed = !client_.IsActive() || client_.LastErrorCode() != 0;
    return serverFailed ? kExitFailure : kExitRefused;
}

}  // namespace kovra::cli

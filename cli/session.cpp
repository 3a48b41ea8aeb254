#include "cli/session.h"

#include <charconv>
#include <chrono>

#include "cli/aimed_connection.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "masterdata/access_settings.h"
#include "masterdata/visible_companies.h"
#include "messaging/kovra_indicador_utilizacao.h"
#include "messaging/kovra_login_servidor.h"

namespace kovra::cli {

namespace {

// As long as the data client waits for a reply before it asks whether to go on.
constexpr std::chrono::milliseconds kConnectLimit{TCD::kDefaultReplyTimeLimitMs};

std::string TwoDecimals(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

}  // namespace

Session::Session(std::optional<std::string> host, std::optional<int> port,
                 const InstallationSettings& installation)
    : host_(std::move(host)),
      port_(port),
      client_(std::make_unique<AimedConnection>(host_, port_)) {
    client_.Installation() = installation;
    client_.SetWaitCursor(false);
    TCD::SetGlobal(&client_);
    OfficeTables::SetGlobal(&tables_);
    tBlocoRegQdArquivosDiversosStore::SetCurrentCompanySource(
        [this] { return user_.CurrentCompany.Code; });
}

Session::~Session() {
    tBlocoRegQdArquivosDiversosStore::SetCurrentCompanySource({});
    OfficeTables::SetGlobal(nullptr);
    TCD::SetGlobal(nullptr);
}

ExitCode Session::Connect() {
    client_.Activate();
    // The status lines name what was actually dialled.
    if (host_) client_.SetAddress(*host_);
    if (port_) client_.SetPort(*port_);
    if (port_ && client_.Installation().UseTls) client_.Installation().TlsPort = *port_;
    const auto deadline = std::chrono::steady_clock::now() + kConnectLimit;
    while (client_.Connecting() && std::chrono::steady_clock::now() < deadline)
        client_.ProcessEvents();
    if (client_.Connecting()) {
        client_.Connection().Close();
        ShowError("kovra-cli: no answer from the data server at " + client_.Address() + ":" +
                  std::to_string(client_.Port()) + ".");
        return kExitFailure;
    }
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
    const std::string& expected = client_.Installation().ExpectedServerName;
    if (!expected.empty() && client_.ServerName() != expected) {
        ShowError("Servidor de Dados (" + client_.ServerName() + ") incorreto.", true);
        return false;
    }
    if (client_.ServerVersion() < kMinimumServerVersion) {
        ShowError("Vers\xE3o do Servidor de Dados (" + TwoDecimals(client_.ServerVersion()) +
                  ") deve ser igual ou superior a " + TwoDecimals(kMinimumServerVersion));
        return false;
    }
    return true;
}

ExitCode Session::Login(const std::string& number, const std::string& password) {
    user_.Clear();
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

    if (!onServer) {
        const std::string messages = tKovraUsuarioLogado::ValidateLogin(
            number, password, tables_.Users, tables_.Profiles, work);
        if (!messages.empty()) {
            ShowError(messages);
            return FailureCode();
        }
    }
    user_.FillFromOfficeUser(work.data());
    tKovraBlocoDadosEmpresas lists;
    lists.LoadAll(tables_.Companies);
    lists.BuildVisible(IntFromText(user_.Number), tables_.Access, access);
    user_.Companies.FillFrom(lists.Visible);
    return client_.IsActive() ? kExitDone : kExitFailure;
}

ExitCode Session::ChooseCompany(const std::optional<std::string>& typed) {
    const tBlocoRegKovraEmpresa& companies = user_.Companies;
    std::optional<tKovraEmpresa> chosen;
    if (typed) {
        const int32_t code = IntFromText(*typed);
        if (code <= 0) {
            ShowError("Empresa n\xE3o informada.\r");
            return kExitRefused;
        }
        chosen = companies.FindCode(code);
        if (!chosen) {
            ShowError("Empresa n\xE3o encontrada.\r");
            return kExitRefused;
        }
    } else if (tKovraUsuarioLogado::LastLoginUserKey() == Trim(user_.User.Key)) {
        chosen = companies.FindCode(tKovraUsuarioLogado::LastLoginCompany());
    }
    if (!chosen && companies.Count() > 0) chosen = companies.Entry(0);
    if (!chosen) {
        // The login window undoes a login that leaves no company to choose.
        user_.Clear();
        ShowError("kovra-cli: the user may work for no company.");
        return kExitRefused;
    }
    user_.SetCurrentCompany(*chosen);
    user_.RememberLastLogin();
    return kExitDone;
}

ExitCode Session::FailureCode() const {
    const bool serverFailed = !client_.IsActive() || client_.LastErrorCode() != 0;
    return serverFailed ? kExitFailure : kExitRefused;
}

}  // namespace kovra::cli

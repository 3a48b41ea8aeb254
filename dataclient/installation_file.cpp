/*
 * Reads the installation settings from an ini file that sits beside the tObjRegistro store, and
 * warns when its permissions are too wide. ReadInstallation resets the settings and runs a reader
 * whose HandleLine turns each known name into a field; unknown names are ignored.
 */
#include "dataclient/installation_file.h"

#include <sys/stat.h>

#include "dataclient/cfg_arquivos.h"
#include "foundation/number_text.h"
#include "foundation/obj_registro.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

class InstallationReader : public tCfgArquivos {
  public:
    InstallationReader(const std::filesystem::path& file, InstallationSettings& settings)
        : tCfgArquivos(file.string()), settings_(settings) {}

  protected:
    void HandleLine(const std::string& name, const std::string& value,
                    const std::string&) override {
        if (name == "ACCESS_TOKEN") settings_.AccessToken = Trim(value);
        if (name == "SERVER_NAME") settings_.ExpectedServerName = Trim(value);
        if (name == "TLS") settings_.UseTls = IntFromText(Trim(value)) != 0;
        if (name == "TLS_PORT") settings_.TlsPort = IntFromText(Trim(value));
        if (name == "TLS_FINGERPRINT") settings_.TlsFingerprint = Trim(value);
        // The older name gave the pieces of a download alone; the newer one,
        // wherever it stands in the file, wins.
        if (name == "REQUESTS_IN_FLIGHT") {
            settings_.RequestsInFlight = IntFromText(Trim(value));
            requestsNamed_ = true;
        }
        // With PIECES_IN_FLIGHT 4 before REQUESTS_IN_FLIGHT 8, the 4 is overwritten; in the other
        // order requestsNamed_ is already set and the 4 is skipped. Both give 8.
        if (name == "PIECES_IN_FLIGHT" && !requestsNamed_) {
            settings_.RequestsInFlight = IntFromText(Trim(value));
        }
        if (name == "CHECK_ACCESS") settings_.CheckAccess = IntFromText(Trim(value)) != 0;
        if (name == "OFFICE_WORKSTATION") {
            // Any value starting with S or s turns this on; an empty or different one turns it
            // off.
            settings_.OfficeWorkstation = UpperText(Trim(value)).starts_with("S");
        }
        if (name == "AUTHENTICATION_SECONDS") {
            const double seconds = RealFromText(Trim(value));
            // 2.5 becomes 2500 ms. Zero, a negative number or more than an hour leaves the setting
            // as it was, and the limit keeps the product at 3,600,000, well within int32_t.
            if (seconds > 0 && seconds <= 3600) {
                settings_.AuthenticationReplyMs = static_cast<int32_t>(seconds * 1000);
            }
        }
    }

  private:
    InstallationSettings& settings_;
    bool requestsNamed_ = false;
};

}  // namespace

std::filesystem::path InstallationFile() {
    const std::string store = tObjRegistro::FilePath();
    // Without a store path there is no folder to look in; the empty path answered here makes
    // ReadInstallation return false.
    if (store.empty()) return {};
    return std::filesystem::path(store).parent_path() / "installation.ini";
}

bool ReadInstallation(const std::filesystem::path& file, InstallationSettings& settings) {
    // Done before anything can fail, so the caller gets defaults and not values of an earlier
    // read.
    settings = {};
    if (file.empty()) return false;
    InstallationReader reader(file, settings);
    return reader.LoadConfig(false);
}

std::string InstallationFileWarning(const std::filesystem::path& file,
                                    const InstallationSettings& settings) {
    // Only a file that holds an access token is worth a warning.
    if (file.empty() || settings.AccessToken.empty()) return {};
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return {};
    // Any permission bit for group or others counts: mode 0640 leaves 0040 and warns, while 0600
    // leaves 0 and does not.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) == 0) return {};
    return "O arquivo de instala\xE7\xE3o (" + file.string() +
           ") guarda a chave de acesso ao servidor de dados e pode ser lido por outros "
           "usu\xE1rios desta m\xE1quina.\rRestrinja-o ao seu dono (chmod 600).";
}

}  // namespace kovra

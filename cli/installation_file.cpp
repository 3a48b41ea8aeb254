/*
 * Finds installation.ini in the folder of the registry store's file and copies two of its values,
 * trimmed, into the settings. ReadInstallation does this with a short-lived tCfgArquivos subclass
 * that holds the caller's settings by reference.
 */
#include "cli/installation_file.h"

#include "dataclient/cfg_arquivos.h"
#include "foundation/obj_registro.h"
#include "foundation/text_rules.h"

namespace kovra::cli {

namespace {

class InstallationReader : public tCfgArquivos {
  public:
    InstallationReader(const std::filesystem::path& file, InstallationSettings& settings)
        : tCfgArquivos(file.string()), settings_(settings) {}

  protected:
    void HandleLine(const std::string& name, const std::string& value,
                    const std::string&) override {
        // Names must match exactly, case included; other names are ignored.
        if (name == "ACCESS_TOKEN") settings_.AccessToken = Trim(value);
        if (name == "SERVER_NAME") settings_.ExpectedServerName = Trim(value);
    }

  private:
    InstallationSettings& settings_;
};

}  // namespace

std::filesystem::path InstallationFile() {
    const std::string store = tObjRegistro::FilePath();
    // Without a store the path is empty, which ReadInstallation answers with false.
    if (store.empty()) return {};
    return std::filesystem::path(store).parent_path() / "installation.ini";
}

bool ReadInstallation(const std::filesystem::path& file, InstallationSettings& settings) {
    // Cleared first, so that no value from an earlier call outlives a failed read.
    settings = {};
    if (file.empty()) return false;
    InstallationReader reader(file, settings);
    return reader.LoadConfig(false);
}

}  // namespace kovra::cli

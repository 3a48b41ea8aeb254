/*
 * Builds the site settings in two layers. ReadWebSiteSettings first sets the folder defaults, then
 * SiteSettingsReader, fed names and values by its base class, writes over them through a reference
 * to the same object.
 */
#include "website/site_settings.h"

#include "dataclient/cfg_arquivos.h"
#include "dataclient/data_folder.h"
#include "foundation/code_page.h"
#include "foundation/obj_registro.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

class SiteSettingsReader : public tCfgArquivos {
  public:
    SiteSettingsReader(const std::filesystem::path& file, WebSiteSettings& settings)
        : tCfgArquivos(file.string()), settings_(settings) {}

  protected:
    void HandleLine(const std::string& name, const std::string& value,
                    const std::string&) override {
        const std::string text = Trim(value);
        // Names must match exactly, and others, such as ACCESS_TOKEN, are passed over. A blank
        // value empties the address and the QUADREL entries, but leaves the rest at their
        // defaults: a blank KOVRA_NAME still gives "Kovra".
        if (name == "SITE_ADDRESS") settings_.SiteAddress = text;
        if (name == "KOVRA_NAME" && !text.empty()) settings_.KovraName = text;
        if (name == "KOVRA_MARKER" && !text.empty()) settings_.KovraMarker = text;
        if (name == "QUADREL_CODE") settings_.QuadrelCode = text;
        if (name == "QUADREL_MARKER") settings_.QuadrelMarker = text;
        if (name == "UPDATE_FOLDER" && !text.empty()) settings_.UpdateFolder = text;
        if (name == "UPDATE_FOLDER_HIGH" && !text.empty()) settings_.UpdateFolderHigh = text;
    }

  private:
    WebSiteSettings& settings_;
};

}  // namespace

std::filesystem::path InstallationSettingsFile() {
    const std::string store = tObjRegistro::FilePath();
    // Without this check the result would be a bare "installation.ini", looked up in the current
    // folder.
    if (store.empty()) return {};
    return std::filesystem::path(store).parent_path() / "installation.ini";
}

WebSiteSettings ReadWebSiteSettings(const std::filesystem::path& file) {
    WebSiteSettings settings;
    const std::filesystem::path data = ClientDataFolder();
    // Set before the file is read, so that its lines can replace them, and converted to cp1252
    // like the file's values.
    settings.UpdateFolder = Cp1252Text((data / "qvc").string());
    settings.UpdateFolderHigh = Cp1252Text((data / "duvozizi").string());
    if (!file.empty() && std::filesystem::exists(file)) {
        SiteSettingsReader reader(file, settings);
        reader.LoadConfig(false);
    }
    return settings;
}

WebSiteSettings ReadWebSiteSettings() {
    return ReadWebSiteSettings(InstallationSettingsFile());
}

}  // namespace kovra

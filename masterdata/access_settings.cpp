/*
 * Turns the usage indicator into the path of a settings file and that file's lines into an access
 * mode and a list of restricted companies. Read drops the old values, sets the file name and
 * client and leaves the loading to the base class; HandleLine interprets the name and value pairs.
 */
#include "masterdata/access_settings.h"

#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

std::string AccessSettingsFolder(int16_t usageIndicator) {
    switch (usageIndicator) {
        case 1:
            return "VELTRA";
        case 2:
            return "MIRANO";
        default:
            return "BREDAS";
    }
}

std::string AccessSettingsFile(int16_t usageIndicator) {
    return AccessSettingsFolder(usageIndicator) + "\\NYGSR";
}

tCfgAcessoEmpresas::tCfgAcessoEmpresas() : tCfgArquivos(AccessSettingsFile(0)) {
    Remote = true;
}

void tCfgAcessoEmpresas::ClearSettings() {
    AccessMode = 0;
    Restricted.Clear();
}

bool tCfgAcessoEmpresas::Read(int16_t usageIndicator, TCD* client, bool show) {
    ClearSettings();
    FileName = AccessSettingsFile(usageIndicator);
    Client = client;
    return LoadConfig(show);
}

// A company name may hold commas: only the first comma ends the code.
void tCfgAcessoEmpresas::HandleLine(const std::string& name, const std::string& value,
                                    const std::string&) {
    if (name == "AD") {
        AccessMode = static_cast<int16_t>(IntFromText(Trim(value)));
    } else if (name == "AE") {
        const size_t comma = value.find(',');
        // "12, Silva, Filho" gives code 12 and name "Silva, Filho". Without a comma the whole
        // value is the code and the name stays empty.
        const int32_t code = IntFromText(Trim(value.substr(0, comma)));
        if (code == 0) return;
        std::string companyName =
            comma == std::string::npos ? std::string() : Trim(value.substr(comma + 1));
        Restricted.AddCopy({code, companyName.substr(0, tRegEmpresaAcessoRestrito::kNameCapacity)});
    }
}

}  // namespace kovra

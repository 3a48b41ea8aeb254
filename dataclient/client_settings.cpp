// The workstation's choice of data server: "propriedadesclientedados.ini".

#include "dataclient/cfg_arquivos.h"
#include "dataclient/local_file.h"
#include "dataclient/tcd.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {
namespace {

// Writes straight into the client's own fields through references, so a setting absent from the
// file keeps the value it had before the load. When a name appears twice, the last line wins.
class SettingsReader : public tCfgArquivos {
  public:
    SettingsReader(const std::filesystem::path& file, std::string& address, int& port)
        : tCfgArquivos(file.string()), address_(address), port_(port) {}

  protected:
    void HandleLine(const std::string& name, const std::string& value,
                    const std::string&) override {
        if (name == "SERVIDOR") address_ = Trim(value).substr(0, 255);
        if (name == "PORTA") port_ = IntFromText(value);
    }

  private:
    std::string& address_;
    int& port_;
};

}  // namespace

void TCD::LoadSettings() {
    // The defaults go in before the reading, whose result is ignored: a workstation without the
    // file simply keeps them, and no message is shown.
    address_ = std::string(kDefaultAddress);
    port_ = kDefaultPort;
    SettingsReader reader(SettingsFile(), address_, port_);
    reader.LoadConfig(false);
}

bool TCD::SaveSettings() {
    // The names must stay the ones SettingsReader compares with, or saved settings would not be
    // found again.
    const std::string content =
        "SERVIDOR=" + Trim(address_) + "\r\n" + "PORTA=" + std::to_string(port_) + "\r\n";
    if (WriteWholeFile(SettingsFile(), content)) return true;
    ShowError("Erro gravando propriedades do cliente de dados (" + SettingsFile().string() +
              ") ...");
    return false;
}

}  // namespace kovra

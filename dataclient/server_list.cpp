/*
 * Fills the sorted server list from a text file and saves it again. LoadServers gives the list to
 * a tCfgArquivos reader, whose HandleLine adds the entries; SaveServers writes address, port and
 * description in the order HandleLine takes them.
 */
#include "dataclient/server_list.h"

#include "dataclient/cfg_arquivos.h"
#include "dataclient/local_file.h"
#include "foundation/comma_list.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {
namespace {

class ServerListReader : public tCfgArquivos {
  public:
    ServerListReader(const std::filesystem::path& file, tMovListaCDServidores& list)
        : tCfgArquivos(file.string()), list_(list) {}

  protected:
    void HandleLine(const std::string& name, const std::string& value,
                    const std::string&) override {
        if (name != "SERVIDOR") return;
        tRegCDServidor server;
        server.Address = Trim(FieldOf(1, value, ',', true)).substr(0, 255);
        server.Port = IntFromText(FieldOf(2, value, ',', true));
        server.Description = Trim(FieldOf(3, value, ',', true)).substr(0, 100);
        // An entry with a blank address is dropped; the port and description are not checked.
        if (!IsBlank(server.Address)) list_.AddSorted(server);
    }

  private:
    // Only a reference, so the list must outlive the reader, which LoadServers keeps local.
    tMovListaCDServidores& list_;
};

}  // namespace

std::string tMovListaCDServidores::Key(const tRegCDServidor& record) const {
    // Descriptions that differ only in letter case get the same key.
    return UpperText(Trim(record.Description));
}

void tMovListaCDServidores::LoadServers(const std::filesystem::path& folder) {
    Clear();
    ServerListReader reader(folder / kFileName, *this);
    reader.LoadConfig(false);
    // Also reached when the file was read but had no usable SERVIDOR entry.
    if (Count() == 0) AddSorted({"localhost", 499, "Servidor Local"});
}

bool tMovListaCDServidores::SaveServers(const std::filesystem::path& folder) const {
    std::string content;
    for (const tRegCDServidor& server : *this) {
        content += QuotedList("SERVIDOR", {Trim(server.Address), std::to_string(server.Port),
                                           Trim(server.Description)});
        content += "\r\n";
    }
    const std::filesystem::path file = folder / kFileName;
    // The text is complete in memory before the file is written.
    if (WriteWholeFile(file, content)) return true;
    ShowError("Erro gravando lista de servidores (" + file.string() + ").");
    return false;
}

}  // namespace kovra

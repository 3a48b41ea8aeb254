#include "messaging/kovra_indicador_utilizacao.h"

#include "dataclient/cfg_arquivos.h"
#include "foundation/comma_list.h"
#include "foundation/number_text.h"
#include "masterdata/access_settings.h"
#include "messaging/kovra_folder.h"

namespace kovra {
namespace {

class IndicatorFile : public tCfgArquivos {
  public:
    IndicatorFile() : tCfgArquivos(KovraFile(tKovraIndicadorUtilizacaoUsuarios::kFile)) {
        Remote = true;
    }
    int16_t Value = 0;

  protected:
    void HandleLine(const std::string& name, const std::string& value,
                    const std::string&) override {
        if (name != tKovraIndicadorUtilizacaoUsuarios::kKey) return;
        const auto values = SplitFields(value, ',', true, true);
        Value = static_cast<int16_t>(IntFromText(ListItem(values, 1)));
    }
};

}  // namespace

tKovraIndicadorUtilizacaoUsuarios& tKovraIndicadorUtilizacaoUsuarios::Instance() {
    static tKovraIndicadorUtilizacaoUsuarios indicator;
    return indicator;
}

bool tKovraIndicadorUtilizacaoUsuarios::Read(TCD* client) {
    Indicator = 0;
    IndicatorFile file;
    file.Client = client;
    const bool read = file.LoadConfig(false);
    Indicator = file.Value;
    return read;
}

int16_t UsageIndicatorFromLines(std::vector<std::string> lines) {
    IndicatorFile file;
    file.Lines = std::move(lines);
    file.Parse();
    return file.Value;
}

void ReadUsageAndAccessSettings(tKovraIndicadorUtilizacaoUsuarios& indicator,
                                tCfgAcessoEmpresas& settings, TCD* client) {
    indicator.Read(client);
    settings.Read(indicator.Indicator, client);
}

}  // namespace kovra

#pragma once
// tKovraIndicadorUtilizacaoUsuarios: the office's usage indicator, a 16-bit
// value read from "\KovraIndicadorUtilizacaoUsuarios.Dat" in the messaging
// folder at every connection. It chooses the folder of the office's access
// settings (masterdata/access_settings.h).
//
// Thread rules: UI thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

class TCD;
class tCfgAcessoEmpresas;

class tKovraIndicadorUtilizacaoUsuarios {
  public:
    static constexpr std::string_view kFile = "\\KovraIndicadorUtilizacaoUsuarios.Dat";
    static constexpr std::string_view kKey = "INDUTIUSR";

    static tKovraIndicadorUtilizacaoUsuarios& Instance();

    // Resets the indicator to 0, then takes the first value of the key's comma
    // list; a missing file, key or number leaves 0. Answers whether the file
    // was read. The file is optional, so its absence is not shown.
    bool Read(TCD* client = nullptr);

    int16_t Indicator = 0;
};

// The indicator a configuration file's lines give (0 when none); the data
// server reads its own copy of the file with it.
int16_t UsageIndicatorFromLines(std::vector<std::string> lines);

// What every connection does once the master tables are open: reads the usage
// indicator, then the access settings of the folder it chooses.
void ReadUsageAndAccessSettings(tKovraIndicadorUtilizacaoUsuarios& indicator,
                                tCfgAcessoEmpresas& settings, TCD* client = nullptr);

}  // namespace kovra

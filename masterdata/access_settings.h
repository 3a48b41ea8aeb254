#pragma once
// The office's access settings: the configuration file "NYGSR" on the data
// server, kept in the folder of one of the office's other programs, which the
// usage indicator chooses. This system uses two keys: "AD", the access mode
// (1 = each user sees only the companies "USUARIOEMPRESAS" allows him), and
// "AE", one line per company of the office's restricted-access list (loaded,
// not consulted). Other keys belong to the other programs.
//
// Thread rules: UI thread.

#include <cstdint>
#include <string>

#include "dataclient/cfg_arquivos.h"
#include "foundation/mov_lista.h"

namespace kovra {

class TCD;

struct tRegEmpresaAcessoRestrito {
    static constexpr int32_t kNameCapacity = 60;
    int32_t Code = 0;
    std::string Name;
};

class tMovListaEmpresasAcessoRestrito : public tMovLista<tRegEmpresaAcessoRestrito> {};

// "VELTRA" for indicator 1, "MIRANO" for 2, "BREDAS" for any other value.
std::string AccessSettingsFolder(int16_t usageIndicator);
// The folder, a backslash, then "NYGSR".
std::string AccessSettingsFile(int16_t usageIndicator);

class tCfgAcessoEmpresas : public tCfgArquivos {
  public:
    static constexpr int16_t kRestrictedMode = 1;

    tCfgAcessoEmpresas();

    // Clears the settings, then reads the file of the folder the indicator
    // chooses; a missing or unreadable file leaves mode 0 (and, with show, the
    // reader says why). Answers whether the file was read.
    bool Read(int16_t usageIndicator, TCD* client = nullptr, bool show = true);
    void ClearSettings();

    int16_t AccessMode = 0;
    tMovListaEmpresasAcessoRestrito Restricted;

  protected:
    void HandleLine(const std::string& name, const std::string& value,
                    const std::string& line) override;
};

}  // namespace kovra

#pragma once
// tMovListaCDServidores: the data servers this workstation knows, kept in the
// order of their descriptions (upper-cased), read from and written to
// "servidores.TXT" in the data client's working folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/mov_lista.h"

namespace kovra {

struct tRegCDServidor {
    std::string Address;  // up to 255
    int32_t Port = 0;
    std::string Description;  // up to 100
};

class tMovListaCDServidores : public tMovLista<tRegCDServidor> {
  public:
    static constexpr std::string_view kFileName = "servidores.TXT";

    std::string Key(const tRegCDServidor& record) const override;

    // Empties the list and reads the file; an empty or missing list gets the
    // local server.
    void LoadServers(const std::filesystem::path& folder);
    // Answers false (after showing the error) when the file cannot be written.
    bool SaveServers(const std::filesystem::path& folder) const;
};

}  // namespace kovra

#pragma once
// The office's rights catalogues, as data. Each right is one byte of a user's
// rights block (usuario_layout.h); this system consults only right 70 (may use
// the messaging system) and right 71 (may archive conversations). The other
// entries are those of the messaging system and the file store; the rights of
// the office's other programs are not listed here.

#include <cstdint>
#include <string>

#include "foundation/mov_lista.h"
#include "foundation/mov_lista_ids.h"
#include "protocol/data_block.h"

namespace kovra {

struct tRegDireitoUsuario {
    static constexpr int32_t kTextCapacity = 100;
    int32_t Number = 0;
    std::string Text;
    int32_t Group = 0;  // 0 to 8
};

class tMovListaDireitosUsuario : public tMovLista<tRegDireitoUsuario> {
  public:
    tMovListaDireitosUsuario();
    static const tMovListaDireitosUsuario& Instance();

    const tRegDireitoUsuario* Find(int32_t number) const;
    std::string TextOf(int32_t number) const;
};

// The modules of the Quadrel rights (module 4 "Comum").
class tIDsQdModulos : public tMovListaIDs {
  public:
    static constexpr int32_t kComum = 4;
    tIDsQdModulos();
    static const tIDsQdModulos& Instance();
};

struct tRegQdDireito {
    static constexpr int32_t kTextCapacity = 255;
    int32_t Number = 0;
    int32_t Module = 0;
    int32_t Grouping = 0;
    std::string Text;
    uint8_t Flag = 0;

    bool operator==(const tRegQdDireito&) const = default;
};

// Sort modes: 1 the number right-aligned in 10, 2 (default) the upper-cased
// text, 3 the module right-aligned in 2 then the upper-cased text.
class tBlocoRegQdDireitos : public tBlocoDados {
  public:
    enum SortModes : int32_t { kByNumber = 1, kByText = 2, kByModule = 3 };
    static constexpr int32_t kEntrySize = 4 + 4 + 4 + 1 + tRegQdDireito::kTextCapacity + 1;

    // Filled with the entries of the file store and the messaging system.
    tBlocoRegQdDireitos();

    std::string Key(int32_t i) const override;
    tRegQdDireito Entry(int32_t i) const;
    int32_t Add(const tRegQdDireito& right);
};

}  // namespace kovra

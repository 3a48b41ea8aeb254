#pragma once

// tMovListaPadraoCor: the colour patterns, in list order. Each entry owns
// its colour set: the Added hook creates it, the Removing hook frees it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/mov_lista.h"
#include "foundation/obj_conjunto_cores.h"

namespace kovra {

struct tRegPadraoCor {
    static constexpr std::size_t kNameLength = 40;

    int16_t Id = 0;
    std::string Name;  // cp1252, at most kNameLength characters
    // Shared only so that records can be copied in and out of the list; the
    // list's own record is the owner that matters.
    std::shared_ptr<tObjConjuntoCores> Cores;
};

class tMovListaPadraoCor : public tMovLista<tRegPadraoCor> {
  public:
    ~tMovListaPadraoCor() override { Clear(); }

    // The first entry with the id, or none.
    tRegPadraoCor* Find(int16_t id) const;
    // The existing entry of the id (its name unchanged), else a new entry
    // with a fresh colour set appended.
    tRegPadraoCor* Add(int16_t id, std::string_view name);

    void Added(tRegPadraoCor& record) override;
    void Removing(tRegPadraoCor& record) override;
};

}  // namespace kovra

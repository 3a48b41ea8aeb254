#pragma once
// tMovListaGVInfoColunas: the list grid's column information. For each column
// tag, the data's sort mode that a click on the column selects (0: the column
// does not sort) and whether that sort is shown reversed. Columns are found by
// their tag, never by their position in the grid.

#include <cstdint>

#include "foundation/mov_lista.h"

namespace kovra {

struct tRegGVInfoColuna {
    int32_t Tag = 0;
    int32_t SortMode = 0;
    bool Reversed = false;
};

class tMovListaGVInfoColunas : public tMovLista<tRegGVInfoColuna> {
  public:
    // Appends an entry (a tag already present gets a second entry, which the
    // look-ups never reach, as the first one wins).
    void Add(int32_t tag, int32_t sortMode, bool reversed = false);

    // The first entry of the tag, or none.
    const tRegGVInfoColuna* ForTag(int32_t tag) const;
    // The first entry that selects the sort mode, or none (mode 0 has none).
    const tRegGVInfoColuna* ForSortMode(int32_t sortMode) const;

    // The sorting entry after (Shift+Right) or before (Shift+Left) the one of
    // the sort mode, wrapping at the ends; from the start (or the end) when no
    // entry has the mode. Entries that do not sort are passed over; none when
    // no entry sorts.
    const tRegGVInfoColuna* Next(int32_t sortMode) const;
    const tRegGVInfoColuna* Previous(int32_t sortMode) const;

  private:
    const tRegGVInfoColuna* Step(int32_t sortMode, int direction) const;
};

}  // namespace kovra

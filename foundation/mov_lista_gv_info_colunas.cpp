/*
 * Maps grid columns to sort modes and back by scanning the entries in list order. Step does the
 * work for both Next and Previous, which differ only in direction.
 */
#include "foundation/mov_lista_gv_info_colunas.h"

namespace kovra {

void tMovListaGVInfoColunas::Add(int32_t tag, int32_t sortMode, bool reversed) {
    AddCopy(tRegGVInfoColuna{tag, sortMode, reversed});
}

const tRegGVInfoColuna* tMovListaGVInfoColunas::ForTag(int32_t tag) const {
    for (const tRegGVInfoColuna& entry : *this) {
        if (entry.Tag == tag) return &entry;
    }
    return nullptr;
}

const tRegGVInfoColuna* tMovListaGVInfoColunas::ForSortMode(int32_t sortMode) const {
    // Non-sorting columns all carry mode 0, so without this test mode 0 would match the first of
    // them.
    if (sortMode <= 0) return nullptr;
    for (const tRegGVInfoColuna& entry : *this) {
        if (entry.SortMode == sortMode) return &entry;
    }
    return nullptr;
}

const tRegGVInfoColuna* tMovListaGVInfoColunas::Step(int32_t sortMode, int direction) const {
    const int count = Count();
    int position = IndexOf(ForSortMode(sortMode));
    // Starts one step outside the list, so that the first move lands on entry 1 going forward or
    // on the last going back.
    if (position == 0) position = direction > 0 ? count : 1;
    for (int tried = 0; tried < count; ++tried) {
        // Works from 0 and adds count so the remainder is never negative: with 3 entries, 3
        // forward gives 1 and 1 back gives 3. After count moves the starting entry itself is
        // tried, so a lone sorting entry answers itself.
        position = (position - 1 + direction + count) % count + 1;
        const tRegGVInfoColuna* entry = NodeAt(position);
        if (entry->SortMode > 0) return entry;
    }
    return nullptr;
}

const tRegGVInfoColuna* tMovListaGVInfoColunas::Next(int32_t sortMode) const {
    return Step(sortMode, 1);
}

const tRegGVInfoColuna* tMovListaGVInfoColunas::Previous(int32_t sortMode) const {
    return Step(sortMode, -1);
}

}  // namespace kovra

#pragma once

// tMovListaColumnsWidth: the stored widths of one list view's columns, one
// record per column, as the window-geometry store keeps them. The widgets are
// not seen here: a list view's columns travel as their widths in pixels, in
// column order.

#include <cstdint>
#include <vector>

#include "foundation/mov_lista.h"

namespace kovra {

struct tRegColumnWidth {
    int32_t Column = 0;  // from 0
    int32_t ColumnWidth = 0;
};

class tMovListaColumnsWidth : public tMovLista<tRegColumnWidth> {
  public:
    // Adds a record unless one for that column exists (the first one stays).
    void AddWidth(int32_t column, int32_t width);
    // Clears the list, then adds (index, width) for every column from 0 on.
    void CollectWidths(const std::vector<int32_t>& columns);
    // Each record whose column exists sets that column's width; a stored
    // width of 0 or less sets 1.
    void ApplyWidths(std::vector<int32_t>& columns) const;

    const tRegColumnWidth* Find(int32_t column) const;
};

}  // namespace kovra

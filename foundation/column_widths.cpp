/*
 * Carries list view column widths between a vector of pixel values and stored records keyed by
 * column index. Collecting replaces the stored set; applying overwrites matching vector entries
 * and never resizes the vector, so the two sides may differ in length.
 */
#include "foundation/column_widths.h"

namespace kovra {

const tRegColumnWidth* tMovListaColumnsWidth::Find(int32_t column) const {
    for (const tRegColumnWidth& record : *this) {
        if (record.Column == column) return &record;
    }
    return nullptr;
}

void tMovListaColumnsWidth::AddWidth(int32_t column, int32_t width) {
    if (Find(column) != nullptr) return;
    AddCopy(tRegColumnWidth{column, width});
}

void tMovListaColumnsWidth::CollectWidths(const std::vector<int32_t>& columns) {
    Clear();
    for (std::size_t i = 0; i < columns.size(); ++i)
        AddWidth(static_cast<int32_t>(i), columns[i]);
}

void tMovListaColumnsWidth::ApplyWidths(std::vector<int32_t>& columns) const {
    for (const tRegColumnWidth& record : *this) {
        // A record left over from a wider list is skipped; columns without a record keep their
        // width.
        if (record.Column < 0 || static_cast<std::size_t>(record.Column) >= columns.size()) {
            continue;
        }
        columns[static_cast<std::size_t>(record.Column)] =
            record.ColumnWidth > 0 ? record.ColumnWidth : 1;
    }
}

}  // namespace kovra

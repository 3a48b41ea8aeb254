/*
 * Plain index arithmetic for the grid. For a deletion, GridDeleteRuns gives the runs, the caller
 * deletes them in that order, and the same runs then go to GridRowAfterDelete.
 */
#include "foundation/grid_rows.h"

#include <algorithm>

namespace kovra {

int32_t GridRecordIndex(int32_t row, int32_t count, bool reversed) {
    if (count <= 0) return -1;
    // Needs count above 0, since clamp requires its low bound not to exceed the high one.
    // Reversed, row 1 of 5 shows record 3.
    row = std::clamp(row, 0, count - 1);
    return reversed ? count - 1 - row : row;
}

std::string GridPositionText(int32_t focusedRow, int32_t rowCount) {
    const int32_t shown = focusedRow >= 0 ? focusedRow + 1 : 0;
    return " " + std::to_string(shown) + ":" + std::to_string(rowCount);
}

std::vector<GridRowRun> GridDeleteRuns(std::vector<int32_t> selectedRows, int32_t focusedRow) {
    // Sorting and removing duplicates lets one pass join neighbours: rows 7, 2, 3, 3 with focus 2
    // give the runs 7-7 and 2-3.
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    std::vector<GridRowRun> runs;
    for (int32_t row : selectedRows) {
        if (row < focusedRow || row < 0) continue;
        if (!runs.empty() && runs.back().Last + 1 == row) {
            runs.back().Last = row;
        } else {
            runs.push_back({row, row});
        }
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

int32_t GridRowAfterDelete(const std::vector<GridRowRun>& runs, int32_t rowsLeft) {
    if (rowsLeft <= 0) return -1;
    if (runs.empty()) return 0;
    // The first run holds the highest row. Deleting rows 2, 3 and 7 of 8 leaves 5, so row 4 is
    // selected.
    return std::min(runs.front().Last, rowsLeft - 1);
}

}  // namespace kovra

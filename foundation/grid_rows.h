#pragma once
// The list grid's row rules, without widgets: which record a row shows (the
// reversed display counts from the end), the position display, and the runs
// in which selected rows are deleted.

#include <cstdint>
#include <string>
#include <vector>

namespace kovra {

// The record of row `row` among `count` records: row itself, or count - 1 - row
// when reversed; an index beyond the ends is clamped. -1 when there are none.
int32_t GridRecordIndex(int32_t row, int32_t count, bool reversed);

// " " + (focused row + 1, or 0 when none) + ":" + row count.
std::string GridPositionText(int32_t focusedRow, int32_t rowCount);

// A run of consecutive rows, first <= last.
struct GridRowRun {
    int32_t First = 0;
    int32_t Last = 0;
};

// The selected rows from the focused row on, in runs of consecutive rows,
// the last run first, so that deleting them in this order leaves the rows of
// the runs still to come where they were.
std::vector<GridRowRun> GridDeleteRuns(std::vector<int32_t> selectedRows, int32_t focusedRow);

// The row to select after the runs were deleted: the position of the last
// deleted row (the highest), clamped to the rows left; -1 when none are left.
int32_t GridRowAfterDelete(const std::vector<GridRowRun>& runs, int32_t rowsLeft);

}  // namespace kovra

/*
 * Checks the arithmetic behind a grid: which record a row shows, the position text, which rows a
 * delete removes and where the focus lands, and how the sort column moves on. Rows and records
 * count from 0 and -1 means none. The results of GridDeleteRuns feed GridRowAfterDelete, together
 * with the number of rows left.
 */
#include "foundation/grid_rows.h"

#include <gtest/gtest.h>

#include "foundation/mov_lista_gv_info_colunas.h"

namespace kovra {
namespace {

TEST(GridRows, RowsMapToRecordsForwardOrReversedAndClamp) {
    struct Case {
        int32_t row, count;
        bool reversed;
        int32_t record;
    };
    // The row is first held within 0 to count - 1 and then mirrored: row 9 of 5 becomes 4, which
    // reversed is record 0. An empty grid gives -1 either way.
    const Case cases[] = {
        {0, 5, false, 0}, {4, 5, false, 4},  {0, 5, true, 4},  {4, 5, true, 0},   {9, 5, false, 4},
        {9, 5, true, 0},  {-3, 5, false, 0}, {-3, 5, true, 4}, {0, 0, false, -1}, {0, 0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridRecordIndex(c.row, c.count, c.reversed), c.record)
            << c.row << "/" << c.count << (c.reversed ? " reversed" : "");
}

TEST(GridRows, PositionDisplay) {
    EXPECT_EQ(GridPositionText(0, 12), " 1:12");
    EXPECT_EQ(GridPositionText(11, 12), " 12:12");
    // The shown position counts from 1, so no current row appears as 0.
    EXPECT_EQ(GridPositionText(-1, 0), " 0:0");
    EXPECT_EQ(GridPositionText(-1, 3), " 0:3");
}

TEST(GridRows, DeletesSelectedRowsFromTheFocusedOneInRunsLastFirst) {
    // Neighbouring rows join into one run, and the last run comes first so that deleting it does
    // not shift the rows still to go.
    const auto runs = GridDeleteRuns({7, 2, 3}, 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].First, 7);
    EXPECT_EQ(runs[0].Last, 7);
    EXPECT_EQ(runs[1].First, 2);
    EXPECT_EQ(runs[1].Last, 3);
    // Twelve rows less three: the row now at the old place of row 7.
    EXPECT_EQ(GridRowAfterDelete(runs, 9), 7);
    // Eight rows less three: the last row.
    EXPECT_EQ(GridRowAfterDelete(runs, 5), 4);
    EXPECT_EQ(GridRowAfterDelete(runs, 0), -1);

    // Rows before the focused row stay.
    const auto later = GridDeleteRuns({1, 2, 5, 6, 6}, 5);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].First, 5);
    EXPECT_EQ(later[0].Last, 6);
    EXPECT_TRUE(GridDeleteRuns({1, 2}, 4).empty());
}

TEST(GridColumnInfo, FoundByTagAndSortModeShiftArrowsWrapOverSortingEntries) {
    tMovListaGVInfoColunas info;
    info.Add(10, 1);
    info.Add(20, 0);  // does not sort
    info.Add(30, 2, true);
    info.Add(40, 3);
    ASSERT_NE(info.ForTag(30), nullptr);
    EXPECT_EQ(info.ForTag(30)->SortMode, 2);
    EXPECT_TRUE(info.ForTag(30)->Reversed);
    EXPECT_EQ(info.ForTag(99), nullptr);
    EXPECT_EQ(info.ForSortMode(3)->Tag, 40);
    EXPECT_EQ(info.ForSortMode(0), nullptr);

    // The modes in order are 1, 2 and 3, with tag 20 left out because mode 0 does not sort.
    // Next(3) wraps to the first entry; from mode 0, Next starts at the first and Previous at the
    // last.
    EXPECT_EQ(info.Next(1)->Tag, 30);
    EXPECT_EQ(info.Next(3)->Tag, 10);
    EXPECT_EQ(info.Previous(1)->Tag, 40);
    EXPECT_EQ(info.Previous(2)->Tag, 10);
    EXPECT_EQ(info.Next(0)->Tag, 10);
    EXPECT_EQ(info.Previous(0)->Tag, 40);

    tMovListaGVInfoColunas none;
    none.Add(1, 0);
    EXPECT_EQ(none.Next(0), nullptr);
    EXPECT_EQ(tMovListaGVInfoColunas().Previous(1), nullptr);
}

}  // namespace
}  // namespace kovra

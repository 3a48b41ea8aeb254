/*
 * Checks the search that runs over a grid's rows as the user types. ProcuraKey prepares the typed
 * text, MatchProcura compares it with one row, and SplitProcuraLine cuts the matched row into the
 * parts to draw. tProcuraScan does this for many rows in steps, reading each row through a
 * callback, and keeps its matches in display order so that a partial result can be shown.
 */
#include "foundation/grid_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra {
namespace {

TEST(GridSearch, MatchesTheFirstOccurrenceAndTellsWholeWords) {
    struct Case {
        const char* typed;
        const char* row;
        bool matches;
        int32_t position;
        bool wholeWord;
    };
    // Positions count from 0 in the trimmed, upper-cased row. A whole word needs a boundary on
    // both sides, and only the first occurrence is tested: in "MAJOR JO" that is inside MAJOR at
    // 2, so the separate JO at the end does not count.
    const Case cases[] = {
        {"jo", "JOAO DA SILVA", true, 0, false},
        {"jo", "  jo silva ", true, 0, true},  // both sides trimmed
        {"JO", "MARIA JO", true, 6, true},
        {"JO", "MAJOR JO", true, 2, false},  // the first occurrence decides
        {"JO", "MARIA", false, 0, false},
        {"SILVA", "JOAO DA SILVA", true, 8, true},
        {"da s", "JOAO DA SILVA", true, 5, false},
        {"da", "JOAO DA SILVA", true, 5, true},
        {"\xE9", "CAF\xC9 DO PONTO", true, 3, false},  // accented letters upper-cased
        {"   ", "ANY", false, 0, false},
        {"", "ANY", false, 0, false},
    };
    for (const Case& c : cases) {
        ProcuraMatch match;
        const bool found = MatchProcura(ProcuraKey(c.typed), c.row, 7, match);
        EXPECT_EQ(found, c.matches) << c.typed << " in " << c.row;
        // Without a match there are no fields worth comparing.
        if (!found || !c.matches) continue;
        EXPECT_EQ(match.Row, 7);
        EXPECT_EQ(match.Position, c.position) << c.typed << " in " << c.row;
        EXPECT_EQ(match.WholeWord, c.wholeWord) << c.typed << " in " << c.row;
    }
}

TEST(GridSearch, BoldRunIsTheMatchedPartOfTheShownText) {
    ProcuraMatch match;
    ASSERT_TRUE(MatchProcura(ProcuraKey("silv"), " Jo\xE3o da Silva ", 0, match));
    const ProcuraLineRuns runs = SplitProcuraLine(match);
    // The system's upper-casing leaves the tilde letters as they are.
    EXPECT_EQ(runs.Before, "JO\xE3O DA ");
    EXPECT_EQ(runs.Bold, "SILV");
    EXPECT_EQ(runs.After, "A");
}

std::vector<int32_t> RowsOf(const std::vector<ProcuraMatch>& matches) {
    std::vector<int32_t> rows;
    for (const ProcuraMatch& match : matches)
        rows.push_back(match.Row);
    return rows;
}

const std::vector<std::string> kNames = {
    "MAJOR TOM",         // 0: JO at 2
    "JOANA",             // 1: JO at 0, not whole
    "ANA JO",            // 2: whole at 4
    "JO",                // 3: whole at 0
    "PEDRO",             // 4: no
    "BENJO DOS SANTOS",  // 5: JO at 3
    "JO SILVA",          // 6: whole at 0
};

TEST(GridSearch, ScanListsWholeWordsFirstThenByPositionKeepingRowOrder) {
    // The order must not depend on how the rows are split into steps; 100 covers all seven at
    // once.
    for (int32_t step : {1, 2, 3, 100}) {
        tProcuraScan scan("jo", static_cast<int32_t>(kNames.size()),
                          [](int32_t row) { return kNames[static_cast<std::size_t>(row)]; });
        // Step returns true while rows remain, so the loop needs no body.
        while (scan.Step(step)) {
        }
        EXPECT_TRUE(scan.Finished());
        // Whole words come first: rows 3 and 6 at position 0, then row 2 at 4. Partial matches
        // follow: row 1 at 0, row 0 at 2 and row 5 at 3. Rows 3 and 6 tie and stay in row order.
        EXPECT_EQ(RowsOf(scan.Matches()), (std::vector<int32_t>{3, 6, 2, 1, 0, 5}))
            << "step " << step;
    }
}

TEST(GridSearch, StoppedScanReadsNoMoreRows) {
    int32_t read = 0;
    tProcuraScan scan("jo", 7, [&](int32_t row) {
        ++read;
        return kNames[static_cast<std::size_t>(row)];
    });
    EXPECT_TRUE(scan.Step(2));
    scan.Stop();
    EXPECT_FALSE(scan.Step(10));
    EXPECT_EQ(read, 2);
    // Matches found before the stop are kept and already sorted: JOANA at 0 comes before MAJOR TOM
    // at 2.
    EXPECT_EQ(RowsOf(scan.Matches()), (std::vector<int32_t>{1, 0}));
}

TEST(GridSearch, BlankSearchScansNothing) {
    int32_t read = 0;
    tProcuraScan scan("  ", 7, [&](int32_t) {
        ++read;
        return std::string("X");
    });
    // The key is empty once trimmed, so the scan is over before the first row is read.
    EXPECT_FALSE(scan.Step(10));
    EXPECT_EQ(read, 0);
    EXPECT_TRUE(scan.Matches().empty());
}

}  // namespace
}  // namespace kovra

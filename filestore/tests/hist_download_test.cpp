// The download history: its bound of ten, its orders and its lines.
#include <gtest/gtest.h>

#include "filestore/hist_download.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"

namespace kovra {
namespace {

using History = tMovListaQdArqDivStoreHistDownLoad;

std::vector<std::string> Names(const History& history) {
    std::vector<std::string> names;
    for (const auto& entry : history)
        names.push_back(entry.Nome);
    return names;
}

// The names run from U20 on 1 January down to U10 on 11 January, so the oldest entry is U20. By
// name, the first in the list is U10, the newest; dropping simply the first entry would fail here.
TEST(DownloadHistory, AnEleventhDownloadDropsTheOldest) {
    for (int mode : {History::kByWhen, History::kByCpf, History::kByName}) {
        History history;
        history.SetSortMode(mode);
        for (int i = 0; i < 11; ++i) {
            // Added newest-first in the other orders, so the oldest is not the first by chance.
            history.AddDownload("0000000000" + std::to_string(i % 10), "U" + std::to_string(20 - i),
                                DateTimeFromParts(2025, 1, 1 + i, 8));
        }
        EXPECT_EQ(history.Count(), 10) << mode;
        EXPECT_EQ(history.SortMode(), mode);
        // Back to the order by time, so that the positions below show which entries were kept.
        history.SetSortMode(History::kByWhen);
        EXPECT_EQ(history.NodeAt(1)->Nome, "U19") << mode;
        EXPECT_EQ(history.NodeAt(10)->Nome, "U10") << mode;
    }
}

// "Tarde" and "Manhã" share a day, so comparing days alone would leave them tied; 09:30 must come
// before 10:15. "Ontem" at 23:59:59 has the latest clock time and yet the earliest date, so
// comparing only the time of day would fail as well.
TEST(DownloadHistory, SameDayDownloadsAreOrderedByTime) {
    History history;
    history.AddDownload("11111111111", "Tarde", DateTimeFromParts(2025, 6, 2, 10, 15));
    history.AddDownload("22222222222", "Manh\xE3", DateTimeFromParts(2025, 6, 2, 9, 30));
    history.AddDownload("33333333333", "Ontem", DateTimeFromParts(2025, 6, 1, 23, 59, 59));
    EXPECT_EQ(Names(history), (std::vector<std::string>{"Ontem", "Manh\xE3", "Tarde"}));
    history.SetSortMode(History::kByCpf);
    EXPECT_EQ(Names(history), (std::vector<std::string>{"Tarde", "Manh\xE3", "Ontem"}));
    history.SetSortMode(History::kByName);
    EXPECT_EQ(Names(history), (std::vector<std::string>{"Manh\xE3", "Ontem", "Tarde"}));
}

// Covers both ways in, AddDownload and FromLine, since each receives text of unchecked length: 15
// and 14 digits become 11, and names of 150 and 120 characters become 100. Day 45000 lies before
// 45001.5, which fixes the positions checked below.
TEST(DownloadHistory, EntriesAreCutToTheirCapacity) {
    History history;
    history.AddDownload("123456789012345", std::string(150, 'n'), 45000);
    history.FromLine("\"98765432109876\",\"" + std::string(120, 'm') + "\",\"" + RealText(45001.5) +
                     "\"");
    ASSERT_EQ(history.Count(), 2);
    EXPECT_EQ(history.NodeAt(1)->Cpf, "12345678901");
    EXPECT_EQ(history.NodeAt(1)->Nome.size(), 100u);
    EXPECT_EQ(history.NodeAt(2)->Cpf, "98765432109");
    EXPECT_EQ(history.NodeAt(2)->Nome.size(), 100u);
    EXPECT_DOUBLE_EQ(history.NodeAt(2)->Quando, 45001.5);
}

TEST(DownloadHistory, LinesReadBackAsTheSameEntries) {
    History history;
    history.AddDownload(" 12345678901", " Jos\xE9 \"Z\xE9\" Silva ",
                        DateTimeFromParts(2025, 6, 2, 9, 30, 15, 250));
    history.AddDownload("10987654321", "Maria", DateTimeFromParts(2025, 6, 3, 8));
    const auto lines = history.ToLines();
    ASSERT_EQ(lines.size(), 2u);
    // The blanks around the values are gone, and so are the quotes inside the name, because quotes
    // delimit the values of the line.
    EXPECT_EQ(lines[0], "HISTDOWNLOAD=\"12345678901\",\"Jos\xE9 Z\xE9 Silva\",\"" +
                            RealText(DateTimeFromParts(2025, 6, 2, 9, 30, 15, 250)) + "\"");
    History read;
    // FromLine takes only the value, so the line name and its equals sign are cut off first.
    for (const auto& line : lines)
        read.FromLine(line.substr(line.find('=') + 1));
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.NodeAt(1)->Cpf, "12345678901");
    EXPECT_EQ(read.NodeAt(1)->Nome, "Jos\xE9 Z\xE9 Silva");
    // The stored text keeps 15 digits: far below a millisecond.
    EXPECT_NEAR(read.NodeAt(1)->Quando, DateTimeFromParts(2025, 6, 2, 9, 30, 15, 250), 1e-9);
    EXPECT_EQ(read.NodeAt(2)->Nome, "Maria");
    EXPECT_NEAR(read.NodeAt(2)->Quando, history.NodeAt(2)->Quando, 1e-9);
}

}  // namespace
}  // namespace kovra

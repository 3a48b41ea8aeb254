/*
 * Checks the two readers and writers of name=value texts. General lines are matched without regard
 * to case and may have leading blanks, while block lines need exact names and are gathered into
 * records that end at a DADOS line. Most block line rules are covered by a table of small texts,
 * each paired with the handles of the records that must come out.
 */
#include "dataclient/codec/text_lines.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(NameValueLines, LookupIgnoresCaseAndLeadingBlanksAndKeepsEverythingAfterFirstEquals) {
    const std::string text =
        "SDAUTSERVIDORNOME=KOVRA\r\n"
        "   sdautservidorversao=20210221.00\r\n"
        "no equals sign here\r\n"
        "SDAUTSERVIDORDESCRICAO=a=b=c\r\n"
        "SDAUTSERVIDORNOME=second";
    // The name occurs twice in the text, and the first occurrence wins.
    EXPECT_EQ(FindLineValue(text, "SDAUTSERVIDORNOME"), "KOVRA");
    EXPECT_EQ(FindLineValue(text, "SDAUTSERVIDORVERSAO"), "20210221.00");
    EXPECT_EQ(FindLineValue(text, "SdAutServidorDescricao"), "a=b=c");
    EXPECT_EQ(FindLineValue(text, "SDAUTSERVIDORTHREADID"), "");
    auto lines = ParseNameValueLines(text);
    // Five lines give four pairs: the one without an equals sign is skipped, while the repeated
    // name and the last line without CR LF are kept.
    ASSERT_EQ(lines.size(), 4u);
    // Parsing removes the leading blanks but keeps the name's own case; ignoring case is left to
    // FindLineValue.
    EXPECT_EQ(lines[1].first, "sdautservidorversao");
    EXPECT_EQ(lines[3].second, "second");
}

TEST(NameValueLines, BuildDropsLineBreaksInsideValues) {
    EXPECT_EQ(BuildNameValueLines({{"A", "1"}, {"B", "x\r\ny"}}), "A=1\r\nB=xy\r\n");
}

TEST(BlockLines, RoundTripOfRecords) {
    // The second record has identifier 0 and empty data, so it comes back on the strength of its
    // key alone.
    std::vector<BlockLineRecord> records = {{5, 1, "KEY", "\"a\",\"b\""}, {6, 0, "K2", ""}};
    auto text = BuildBlockLines(records);
    EXPECT_TRUE(
        text.starts_with("HANDLE=5\r\nID=1\r\nCHAVE=KEY\r\nDADOS=\"a\",\"b\"\r\nHANDLE=6\r\n"));
    auto parsed = ParseBlockLines(text);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].Handle, 5);
    EXPECT_EQ(parsed[0].Data, "\"a\",\"b\"");
    EXPECT_EQ(parsed[1].Key, "K2");
    EXPECT_EQ(parsed[1].Id, 0);
}

TEST(BlockLines, TakeRules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> handlesTaken;
    };
    // In the carry-over case, the first DADOS finds handle 3 but no identifier or key, so nothing
    // is taken and the handle stays. CHAVE=K then completes the group, and the second DADOS yields
    // one record. In the "taking resets" case, the second DADOS finds handle 0 again and adds
    // nothing.
    const Case cases[] = {
        {"group without DADOS adds nothing", "HANDLE=4\r\nID=2\r\nCHAVE=A\r\n", {}},
        {"handle 0 is not taken", "HANDLE=0\r\nID=2\r\nCHAVE=A\r\nDADOS=x\r\n", {}},
        {"no id and no key is not taken", "HANDLE=3\r\nID=0\r\nCHAVE=\r\nDADOS=x\r\n", {}},
        {"key alone suffices", "HANDLE=3\r\nID=0\r\nCHAVE=A\r\nDADOS=x\r\n", {3}},
        {"id alone suffices", "HANDLE=3\r\nID=9\r\nDADOS=x\r\n", {3}},
        {"unreadable handle reads as 0", "HANDLE=abc\r\nID=9\r\nDADOS=x\r\n", {}},
        {"readable beginning counts", "HANDLE=12abc\r\nID=9\r\nDADOS=x\r\n", {12}},
        {"names are exact", "handle=3\r\nID=9\r\nDADOS=x\r\n", {}},
        {"line with = first is skipped", "HANDLE=3\r\n=7\r\nID=9\r\nDADOS=x\r\n", {3}},
        {"taking resets", "HANDLE=3\r\nID=9\r\nDADOS=x\r\nDADOS=y\r\n", {3}},
        {"values of an untaken group carry over",
         "HANDLE=3\r\nDADOS=x\r\nCHAVE=K\r\nDADOS=y\r\n",
         {3}},
        {"last line without CR LF", "HANDLE=8\r\nID=1\r\nDADOS=x", {8}},
    };
    for (const auto& c : cases) {
        std::vector<int> taken;
        for (const auto& record : ParseBlockLines(c.text))
            taken.push_back(record.Handle);
        // The case name is printed on failure, since the line number is the same for the whole
        // table.
        EXPECT_EQ(taken, c.handlesTaken) << c.name;
    }
}

TEST(BlockLines, ValuesAreCutTo255ExceptTheData) {
    std::string key(300, 'k');
    std::string data(600, 'd');
    // The text ends without CR LF, so the 600 data characters also pass through the last-line
    // path.
    auto parsed = ParseBlockLines("HANDLE=1\r\nID=1\r\nCHAVE=" + key + "\r\nDADOS=" + data);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].Key.size(), 255u);
    EXPECT_EQ(parsed[0].Data.size(), 600u);
}

}  // namespace
}  // namespace kovra

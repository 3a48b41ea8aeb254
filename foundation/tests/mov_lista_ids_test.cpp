/*
 * Checks a list of coded rows: lookup by code and by position, adding, replacing and deleting,
 * conversion to strings, copying to another list and sorting. Every test starts from the same
 * fresh three rows. Codes may repeat, and a lookup or deletion by code acts on the first row that
 * has it. Row pointers returned by the list are used to change rows in place.
 */
#include "foundation/mov_lista_ids.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

class MovListaIDsTest : public ::testing::Test {
  protected:
    // Code 10 sits at position 3, so a mix-up of code and position shows. The row of code 2 gets
    // no Value and has 0, and the blanks around "Um" show where captions are trimmed and where
    // not.
    MovListaIDsTest()
        : table({tMovListaIDs::NewIdRow(1, 50, " Um "), tMovListaIDs::NewIdRow(2, "dois"),
                 tMovListaIDs::NewIdRow(10, 7, "Dez")}) {}
    tMovListaIDs table;
};

TEST_F(MovListaIDsTest, LookupsAnswerEmptyOrMinusOneForAbsentCodes) {
    EXPECT_EQ(table.TextOf(2), "dois");
    EXPECT_EQ(table.TextOf(3), "");
    EXPECT_EQ(table.ImageNameOf(3), "");
    EXPECT_EQ(table.PositionOfId(10), 3);
    EXPECT_EQ(table.PositionOfId(3), -1);
    EXPECT_EQ(table.IdAt(1), 1);
    // Positions run from 1 to 3 here; 0 and 4 lie just outside and give -1.
    EXPECT_EQ(table.IdAt(0), -1);
    EXPECT_EQ(table.IdAt(4), -1);
    EXPECT_EQ(table.FindId(3), nullptr);
}

TEST_F(MovListaIDsTest, SetIdReplacesTheCaptionOrAppendsAlwaysNew) {
    // With the flag false an existing code keeps its place and only takes the new caption; the 99
    // passed here is ignored.
    tRegIDs* row = table.SetId(1, 99, false, "Outro");
    EXPECT_EQ(table.PositionOfId(1), 1);
    EXPECT_EQ(row->Text, "Outro");
    EXPECT_EQ(row->Value, 50);  // Value stays
    // With the flag true a second row of code 1 is appended, and this new row does take the 99.
    // FindId still answers the older row.
    tRegIDs* second = table.SetId(1, 99, true, "Segundo");
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(second->Value, 99);
    EXPECT_EQ(table.FindId(1), table.NodeAt(1));
    // Code 20 is absent, so it is appended although the flag is false.
    EXPECT_EQ(table.SetId(20, "Vinte", false)->Value, 0);
}

TEST_F(MovListaIDsTest, DeleteIdRemovesTheFirstRowOfTheCode) {
    // Makes code 2 a duplicate. The first deletion uncovers the later row, the second removes that
    // one, and the third finds nothing and gives false.
    table.SetId(2, "dois bis", true);
    EXPECT_TRUE(table.DeleteId(2));
    EXPECT_EQ(table.TextOf(2), "dois bis");
    EXPECT_TRUE(table.DeleteId(2));
    EXPECT_FALSE(table.DeleteId(2));
    EXPECT_EQ(table.Count(), 2);
}

TEST_F(MovListaIDsTest, MaxIdWidthCountsDecimalCharacters) {
    EXPECT_EQ(table.MaxIdWidth(), 2);
    // The minus sign counts: "-100" is 4 characters wide, against 2 for "10".
    table.SetId(-100, "menos", false);
    EXPECT_EQ(table.MaxIdWidth(), 4);
    EXPECT_EQ(tMovListaIDs().MaxIdWidth(), 0);
}

TEST_F(MovListaIDsTest, FillStringsPrefixesZeroPaddedCodesOrValues) {
    std::vector<std::string> strings = {"antes"};
    // The first flag picks the code (true) or Value (false) as prefix, and the second turns the
    // prefix on. Strings are appended, which is why "antes" stays and the vector is cleared
    // between calls.
    table.FillStrings(strings, true, true);
    EXPECT_EQ(strings, (std::vector<std::string>{"antes", "01-Um", "02-dois", "10-Dez"}));
    strings.clear();
    table.FillStrings(strings, false, true);
    EXPECT_EQ(strings, (std::vector<std::string>{"50-Um", "00-dois", "07-Dez"}));
    strings.clear();
    table.FillStrings(strings, false, false);
    EXPECT_EQ(strings, (std::vector<std::string>{"Um", "dois", "Dez"}));
    std::vector<tIdEntry> entries;
    // Entries carry the code beside the text, so a caller can map a choice back to its row without
    // a prefix.
    table.FillStrings(entries, false, false);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].Text, "Dez");
    EXPECT_EQ(entries[2].Id, 10);
}

TEST_F(MovListaIDsTest, CopyToDuplicatesCodesAndCopiesAllButTheObject) {
    tRegIDs* row = table.FindId(2);
    row->Text2 = "t2";
    row->ImageName = "BLUE_X";
    row->ShortText = "curto";
    row->Text3 = "t3";
    row->Value2 = 5;
    row->Flag = 1;
    row->Object = std::make_shared<int>(3);
    tMovListaIDs target;
    target.SetId(2, "existente", false);
    table.CopyTo(target);
    // Copying does not merge equal codes: one row plus three gives four. The source's second row
    // therefore lands at position 3, and TextOf(2) still finds the target's own row first.
    EXPECT_EQ(target.Count(), 4);
    const tRegIDs* copy = target.NodeAt(3);
    EXPECT_EQ(copy->Id, 2);
    EXPECT_EQ(copy->Text, "dois");
    EXPECT_EQ(copy->Text2, "t2");
    EXPECT_EQ(copy->ImageName, "BLUE_X");
    EXPECT_EQ(copy->ShortText, "curto");
    EXPECT_EQ(copy->Text3, "t3");
    EXPECT_EQ(copy->Value2, 5);
    EXPECT_EQ(copy->Flag, 1);
    EXPECT_EQ(copy->Object, nullptr);
    EXPECT_EQ(target.TextOf(2), "existente");
}

TEST_F(MovListaIDsTest, OnReceivedSeesEveryCopy) {
    struct Counting : tMovListaIDs {
        // The hook gets the copy that stays in the target, so what it writes is kept: code 10
        // gives 10 * 100 = 1000.
        void OnReceived(const tRegIDs& source, tRegIDs& copy) override {
            copy.Value2 = source.Id * 100;
        }
    } target;
    table.CopyTo(target);
    EXPECT_EQ(target.FindId(10)->Value2, 1000);
}

TEST_F(MovListaIDsTest, SortModesOrderByCodeCaptionOrSecondCaption) {
    table.SetId(-5, "abc", false)->Text2 = "z";
    table.FindId(1)->Text2 = "b";
    table.FindId(2)->Text2 = "A";
    table.FindId(10)->Text2 = "\xE1";
    const auto ids = [&] {
        std::vector<int32_t> out;
        for (const tRegIDs& row : table)
            out.push_back(row.Id);
        return out;
    };
    table.SetSortMode(2);
    // The caption is not trimmed for the key: " Um" comes first.
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, -5, 10, 2}));
    table.SetSortMode(3);
    // Letter case is ignored, so "A" and "b" come before "z", and the byte \xE1 ranks above all
    // ASCII letters.
    EXPECT_EQ(ids(), (std::vector<int32_t>{2, 1, -5, 10}));
    table.SetSortMode(1);
    // Blank-padded codes sort numerically only when not negative.
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, -5, 10}));
}

TEST_F(MovListaIDsTest, RemovingReleasesTheRowsObject) {
    auto object = std::make_shared<int>(1);
    table.FindId(1)->Object = object;
    // One reference is held by the test and one by the row; deleting the row must drop the second.
    EXPECT_EQ(object.use_count(), 2);
    table.DeleteId(1);
    EXPECT_EQ(object.use_count(), 1);
}

}  // namespace
}  // namespace kovra

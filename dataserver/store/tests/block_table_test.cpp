/*
 * Checks the block table on its own, without a service around it: an insert gives a record its
 * handle and, depending on the mode, an id, and the record is then found by handle, id, key, key
 * prefix or position. The parameterized tests run once on a table file and once in memory, and
 * both kinds must answer alike. The two plain tests at the end cover what is checked for one kind:
 * what a file keeps when it is opened again, and which session inserted a record in memory.
 */
#include "dataserver/store/block_table.h"

#include <gtest/gtest.h>

#include "dataserver/store/store_error.h"
#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::TempFolder;

class BlockTableTest : public ::testing::TestWithParam<bool> {
  protected:
    // Every behaviour holds for tables with a file and for tables in memory.
    BlockTable Make() {
        // An empty path makes a table in memory. With a file, every call names the same t.dat in
        // the fixture's folder, so a test that needs two fresh tables must give each a folder of
        // its own.
        if (!GetParam()) return BlockTable("T", {}, {});
        return BlockTable("T", folder_.Path() / "t.dat", "t.dat");
    }
    TempFolder folder_;
};

INSTANTIATE_TEST_SUITE_P(Storage, BlockTableTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_P(BlockTableTest, DuplicateKeyAnswersTheNegativeHandleOfTheExistingRecord) {
    auto table = Make();
    auto first = table.Insert("K1", "\"a\"", IdMode::None, 1);
    ASSERT_TRUE(first.Inserted());
    // The key is checked whatever the id mode. If K1 got handle 1, this answers -1, adds no record
    // and leaves the first data in place.
    auto again = table.Insert("K1", "\"b\"", IdMode::Sequence, 1);
    EXPECT_FALSE(again.Inserted());
    EXPECT_EQ(again.Handle, -first.Handle);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.ByHandle(first.Handle)->Data, "\"a\"");
    // Records without a key never collide.
    EXPECT_TRUE(table.Insert("", "m1", IdMode::None, 1).Inserted());
    EXPECT_TRUE(table.Insert("", "m2", IdMode::None, 1).Inserted());
    EXPECT_EQ(table.Count(), 3);
}

TEST_P(BlockTableTest, HandlesStayPositiveAndAreNeverReused) {
    auto table = Make();
    auto a = table.Insert("A", "", IdMode::None, 1).Handle;
    auto b = table.Insert("B", "", IdMode::None, 1).Handle;
    // Deletes the newest record on purpose: numbering from the highest handle still present would
    // hand b's number out again.
    ASSERT_TRUE(table.Delete(b));
    auto c = table.Insert("C", "", IdMode::None, 1).Handle;
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
    EXPECT_EQ(table.ByHandle(a)->Key, "A");
    EXPECT_FALSE(table.ByHandle(b));
}

TEST_P(BlockTableTest, IdentifierModes) {
    auto table = Make();
    EXPECT_EQ(table.Insert("", "m", IdMode::Sequence, 1).Id, 1);
    EXPECT_EQ(table.Insert("", "m", IdMode::Sequence, 1).Id, 2);
    auto third = table.Insert("", "m", IdMode::Sequence, 1);
    EXPECT_EQ(third.Id, 3);
    // Removes the highest id, so the next insert shows that the sequence does not fall back to 3.
    table.Delete(third.Handle);
    EXPECT_EQ(table.Insert("", "m", IdMode::Sequence, 1).Id, 4) << "numbers are not reused";
    EXPECT_EQ(table.Insert("X", "", IdMode::None, 1).Id, 0);
    // Unique: a free numeric key gives its number, anything else the sequence.
    EXPECT_EQ(table.Insert("0000001000", "", IdMode::Unique, 1).Id, 1000);
    EXPECT_EQ(table.Insert("3_ABC_20200500", "", IdMode::Unique, 1).Id, 1001);
    EXPECT_EQ(table.Insert("000000002", "", IdMode::Unique, 1).Id, 1002) << "2 is taken";
}

TEST_P(BlockTableTest, NoIdentifierIsGivenPastTheLargest) {
    // The largest identifier reached through a numeric key, or written as a record's.
    for (bool byWrite : {false, true}) {
        TempFolder own;  // a table file of its own
        auto table =
            GetParam() ? BlockTable("T", own.Path() / "t.dat", "t.dat") : BlockTable("T", {}, {});
        if (byWrite) {
            auto handle = table.Insert("W", "", IdMode::None, 1).Handle;
            // A write may set an id directly, and the sequence must take note of it just as it
            // does of an id from a key.
            ASSERT_EQ(table.Write(handle, 2147483647, "W", ""), WriteResult::Written);
        } else {
            ASSERT_EQ(table.Insert("2147483647", "", IdMode::Unique, 1).Id, 2147483647);
        }
        // Both modes need a number after the largest 32-bit one here, and must throw instead of
        // wrapping round to a negative id.
        for (auto [key, mode] : {std::pair{"", IdMode::Sequence}, {"ABC", IdMode::Unique}}) {
            EXPECT_THROW(table.Insert(key, "", mode, 1), StoreError) << byWrite;
        }
        // The failed inserts left no record behind, so the one that reached the limit is still
        // alone.
        EXPECT_EQ(table.Count(), 1);
        EXPECT_EQ(table.Insert("77", "", IdMode::Unique, 1).Id, 77) << "free numbers still serve";
        EXPECT_EQ(table.Insert("N", "", IdMode::None, 1).Id, 0);
    }
}

TEST_P(BlockTableTest, PrefixReadsAreKeyRangesSoWildcardCharactersAreOrdinary) {
    auto table = Make();
    // In an SQL LIKE pattern % and _ would match other characters; here A% must find just A% and
    // A%2. The keys with \xFF test the end of a range, as that byte has no successor: the range
    // for A\xFF must stop before B.
    for (const char* key : {"A%", "A_1", "AB", "A%2", "AX", "B", "A\xFF\xFF", "B\xFF", "C"}) {
        ASSERT_TRUE(table.Insert(key, "", IdMode::None, 1).Inserted()) << key;
    }
    struct Case {
        std::string prefix;
        std::string first;
        int count;
    };
    for (const auto& c : std::vector<Case>{{"A%", "A%", 2},
                                           {"A_", "A_1", 1},
                                           {"A", "A%", 6},
                                           {"A\xFF", "A\xFF\xFF", 1},
                                           {"B\xFF", "B\xFF", 1},
                                           {"\xFF", "", 0},
                                           {"", "A%", 9}}) {
        auto found = table.ByKey(c.prefix, true);
        EXPECT_EQ(found ? found->Key : std::string(), c.first) << c.prefix;
        EXPECT_EQ(table.CountKeys(c.prefix, true), c.count) << c.prefix;
    }
    EXPECT_FALSE(table.ByKey("A", false));
    EXPECT_EQ(table.CountKeys("A_1", false), 1);
}

TEST_P(BlockTableTest, ReadingKeysCountByUserAfterTheMessageNumber) {
    auto table = Make();
    for (const char* key : {"0000000001USRUSRCTB00007", "0000000001USRUSRCTB00012",
                            "0000000002USRUSRCTB00007", "0000000010USRUSRCTB00007"}) {
        table.Insert(key, "", IdMode::None, 1);
    }
    // User 7 read messages 1, 2 and 10, which makes 3. The shorter prefix ending in 0001 fits
    // 00012 but not 00007, which makes 1.
    EXPECT_EQ(table.CountKeys("USRUSRCTB00007", true), 3);
    EXPECT_EQ(table.CountKeys("USRUSRCTB00012", true), 1);
    EXPECT_EQ(table.CountKeys("USRUSRCTB0001", true), 1);
    EXPECT_EQ(table.CountKeys("0000000001USR", true), 2);
    // A changed key moves its alternate key along.
    auto handle = table.ByKey("0000000010USRUSRCTB00007", false)->Handle;
    // Moves message 10 from user 7 to user 12, so user 7's count must drop from 3 to 2.
    table.Write(handle, 0, "0000000010USRUSRCTB00012", "");
    EXPECT_EQ(table.CountKeys("USRUSRCTB00007", true), 2);
    // An alternate key needs ten digits with something after them: the first key has just nine
    // digits, and the second has nothing after its ten.
    EXPECT_EQ(AlternateKey("000000001X"), "");
    EXPECT_EQ(AlternateKey("0000000001"), "");
}

TEST_P(BlockTableTest, PositionsFollowInsertionOrKeyOrder) {
    auto table = Make();
    for (const char* key : {"C", "A", "B"})
        table.Insert(key, key, IdMode::None, 1);
    auto keys = [](const std::vector<BlockRecord>& records) {
        std::string out;
        for (const auto& r : records)
            out += r.Key;
        return out;
    };
    EXPECT_EQ(keys(table.ByPosition(0, 10, false)), "CAB");
    EXPECT_EQ(keys(table.ByPosition(0, 10, true)), "ABC");
    EXPECT_EQ(keys(table.ByPosition(1, 1, true)), "B");
    // Positions run from 0 to 2; the one past the end and a negative one both give an empty list,
    // not an error.
    EXPECT_EQ(keys(table.ByPosition(3, 1, true)), "");
    EXPECT_EQ(keys(table.ByPosition(-1, 1, true)), "");
}

TEST_P(BlockTableTest, EveryChangeMovesTheStamp) {
    auto table = Make();
    double stamp = table.Stamp();
    EXPECT_GT(stamp, 40000.0);
    auto handle = table.Insert("K", "", IdMode::None, 1).Handle;
    EXPECT_GT(table.Stamp(), stamp);
    stamp = table.Stamp();
    // One write replaces id, key and data together and counts as a change, just as an insert or a
    // delete does.
    EXPECT_EQ(table.Write(handle, 5, "K2", "d"), WriteResult::Written);
    EXPECT_GT(table.Stamp(), stamp);
    stamp = table.Stamp();
    table.Delete(handle);
    EXPECT_GT(table.Stamp(), stamp);
    stamp = table.Stamp();
    table.Insert("X", "", IdMode::None, 1);
    EXPECT_FALSE(table.Insert("X", "", IdMode::None, 1).Inserted());
    // A write to an unknown handle is reported and does not create a record.
    EXPECT_EQ(table.Write(9999, 0, "", ""), WriteResult::NoRecord);
    EXPECT_GT(table.Stamp(), stamp);
}

TEST_P(BlockTableTest, WriteRefusesAKeyOfAnotherRecord) {
    auto table = Make();
    auto a = table.Insert("A", "a", IdMode::None, 1).Handle;
    table.Insert("B", "b", IdMode::None, 1);
    EXPECT_EQ(table.Write(a, 0, "B", "x"), WriteResult::KeyTaken);
    EXPECT_EQ(table.ByHandle(a)->Data, "a");
    // Keeping its own key is no collision for a record, and the new id 7 can be found straight
    // away.
    EXPECT_EQ(table.Write(a, 7, "A", "x"), WriteResult::Written);
    EXPECT_EQ(table.ById(7)->Handle, a);
}

TEST(BlockTableFile, RecordsStampsAndSequencesSurviveReopening) {
    TempFolder folder;
    double stamp = 0;
    {
        // The inner block closes the table before the same file is opened again below.
        BlockTable table("T", folder.Path() / "t.dat", "t.dat");
        table.Insert("", "m1", IdMode::Sequence, 1);
        table.Insert("", "m2", IdMode::Sequence, 1);
        // Uses up id 3 and leaves 2 as the highest one stored. The insert after reopening must
        // still get 4, so the sequence itself has to be kept in the file, not worked out from the
        // records.
        table.Delete(table.Insert("", "m3", IdMode::Sequence, 1).Handle);
        table.Insert("K", "\"x\",\"y\"", IdMode::None, 1);
        stamp = table.Stamp();
    }
    BlockTable again("T", folder.Path() / "t.dat", "t.dat");
    EXPECT_EQ(again.Count(), 3);
    // Compared exactly: the stamp must come back from the file without rounding.
    EXPECT_EQ(again.Stamp(), stamp);
    EXPECT_EQ(again.ByKey("K", false)->Data, "\"x\",\"y\"");
    EXPECT_EQ(again.Insert("", "m4", IdMode::Sequence, 1).Id, 4);
}

TEST(BlockTableMemory, RemembersWhichSessionInsertedEachRecord) {
    BlockTable table("LOCK", {}, {});
    table.Insert("A", "", IdMode::None, 7);
    table.Insert("B", "", IdMode::None, 8);
    table.Insert("C", "", IdMode::None, 7);
    // The last argument of Insert is the session, so 7 owns A and C, listed in the order they were
    // inserted, and session 8's B is left out.
    auto owned = table.OwnedBy(7);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0].Key, "A");
    EXPECT_EQ(owned[1].Key, "C");
}

}  // namespace
}  // namespace kovra::server

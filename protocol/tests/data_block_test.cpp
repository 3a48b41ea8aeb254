/*
 * Checks tBlocoDados as an array of fixed-size records: growth, ordered insertion, search,
 * sorting, resizing, deletion, moving, copying and failed allocation. Many tests fill a
 * KeyedBlock, perform one operation and read the tags back, since a tag identifies a record even
 * when keys are equal. The lists added and removed show which hooks ran and in what order. Tests
 * of raw bytes use a plain tBlocoDados with small records, and the allocation test swaps in a
 * recording message port to see what the user would be told.
 */
#include "protocol/data_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/testing/recording_message_port.h"
#include "protocol/out_of_memory.h"

namespace kovra {
namespace {

// A record of an 8-byte text key and a tag. Sort mode 0 orders by the text, mode 1 by tag.
struct KeyedRecord {
    // A key of 8 characters fills it with no terminating zero, so readers must bound the length.
    char key[8];
    int32_t tag;
};

// Cuts a longer key to 8 bytes and leaves the rest of a shorter one zero: "AB" becomes A, B and
// six zeros.
KeyedRecord Keyed(const std::string& key, int32_t tag) {
    KeyedRecord record{};
    std::memcpy(record.key, key.data(), std::min(key.size(), sizeof record.key));
    record.tag = tag;
    return record;
}

// Supplies the key the block orders by and logs the tag of each record its hooks are given, in
// call order.
class KeyedBlock : public tBlocoDados {
  public:
    KeyedBlock() : tBlocoDados(sizeof(KeyedRecord)) {}
    // Clears here because a virtual call made from the base destructor no longer reaches the
    // overrides of this class, whose lists are gone by then.
    ~KeyedBlock() override { Clear(); }

    std::string Key(int32_t i) const override {
        const auto* record = reinterpret_cast<const KeyedRecord*>(At(i));
        if (record == nullptr) return {};
        // Keys compare as text, so the tag is padded with zeros: 7 and 12 give "000000007" and
        // "000000012", while plain "12" would sort before "7". This holds for tags from 0 up to
        // nine digits.
        if (SortMode() == 1) {
            char text[16];
            std::snprintf(text, sizeof text, "%09d", record->tag);
            return text;
        }
        return std::string(record->key, strnlen(record->key, sizeof record->key));
    }
    // Dereferences the result of At unchecked, so i must be the index of an existing record; Key
    // answers an empty string instead.
    const KeyedRecord& Get(int32_t i) const { return *reinterpret_cast<const KeyedRecord*>(At(i)); }
    std::vector<int32_t> Tags() const {
        std::vector<int32_t> tags;
        for (int32_t i = 0; i < Count(); ++i)
            tags.push_back(Get(i).tag);
        return tags;
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (int32_t i = 0; i < Count(); ++i)
            keys.push_back(Key(i));
        return keys;
    }
    void Add(const std::string& key, int32_t tag, bool ordered = false) {
        const KeyedRecord record = Keyed(key, tag);
        AddBytes(&record, sizeof record, ordered);
    }

    void OnAdded(char* record) override {
        added.push_back(reinterpret_cast<KeyedRecord*>(record)->tag);
    }
    void OnRemoving(char* record) override {
        const int32_t tag = reinterpret_cast<KeyedRecord*>(record)->tag;
        // Logged before the throw, so removed also lists the record whose hook failed.
        removed.push_back(tag);
        if (tag == throwOnTag) throw std::runtime_error("hook failed");
    }

    std::vector<int32_t> added;
    std::vector<int32_t> removed;
    // No test adds a negative tag, so -1 means that no hook throws.
    int32_t throwOnTag = -1;
};

// Appends n records with the same key and tags 0 to n-1, so the tags alone show what was moved or
// dropped.
KeyedBlock& Fill(KeyedBlock& block, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        block.Add("R", i);
    return block;
}

TEST(DataBlockCreate, StartsWithOneZeroedRecordOfCapacity) {
    tBlocoDados block(12);
    EXPECT_EQ(block.RecordSize(), 12);
    EXPECT_EQ(block.Capacity(), 1);
    EXPECT_EQ(block.Count(), 0);
    EXPECT_EQ(block.GrowBy(), 100);
    // One record of storage exists, but At goes by the count, which is still 0.
    EXPECT_EQ(block.At(0), nullptr);
    // Without an override the key is the index itself, right-aligned in nine places.
    EXPECT_EQ(block.Key(5), "        5");
    EXPECT_EQ(block.Key(123456789), "123456789");
}

TEST(DataBlockAppend, GrowsByStepAndAppendsZeroFilledRecords) {
    tBlocoDados block(8);
    const char full[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Fills the only slot with nonzero bytes and frees it again, so the 3-byte record added next
    // has to clear the five bytes behind it.
    block.Append(full);
    block.Delete(0);
    const char shortRecord[3] = {9, 9, 9};
    EXPECT_EQ(block.AddBytes(shortRecord, 3, false), 0);
    EXPECT_EQ(block.Capacity(), 1);
    const std::vector<char> expected = {9, 9, 9, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<char>(block.At(0), block.At(0) + 8), expected);
    block.AddNew();
    // The single slot is taken, so one more record grows the block by the step of 100: 1 + 100 =
    // 101.
    EXPECT_EQ(block.Capacity(), 101);
    EXPECT_EQ(block.Count(), 2);
}

TEST(DataBlockAppend, NonPositiveStepStillGrowsByOne) {
    for (int32_t step : {0, -5}) {
        tBlocoDados block(4);
        block.SetGrowBy(step);
        for (int32_t i = 1; i <= 3; ++i) {
            block.AddNew();
            // The first record uses the slot the block was created with; after that each one adds
            // exactly one: 1, 2, 3.
            EXPECT_EQ(block.Capacity(), std::max(1, i)) << "step " << step;
        }
        EXPECT_EQ(block.Count(), 3);
    }
}

TEST(DataBlockOrderedAppend, EqualKeysStayInArrivalOrder) {
    KeyedBlock block;
    block.Add("B", 1, true);
    block.Add("A", 2, true);
    block.Add("B", 3, true);
    block.Add("AB", 4, true);
    // B1 comes first, A2 goes before it, B3 goes behind its equal B1, and AB4 lands between A and
    // B, which gives the tags 2, 4, 1, 3.
    EXPECT_EQ(block.Keys(), (std::vector<std::string>{"A", "AB", "B", "B"}));
    EXPECT_EQ(block.Tags(), (std::vector<int32_t>{2, 4, 1, 3}));
    // The hook sees each record at its final place.
    EXPECT_EQ(block.added, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(DataBlockOrderedAppend, KeysCompareAsUnsignedBytes) {
    KeyedBlock block;
    // As a signed char this byte would be -23 and sort before "a" (97); as an unsigned one it is
    // 233, behind "z" (122).
    block.Add("\xE9", 1, true);  // é sorts after every ASCII letter
    block.Add("z", 2, true);
    block.Add("a", 3, true);
    EXPECT_EQ(block.Tags(), (std::vector<int32_t>{3, 2, 1}));
}

// Sorted keys with runs of duplicates, long enough for the halving phase to matter.
KeyedBlock& SortedKeys(KeyedBlock& block) {
    int32_t tag = 0;
    for (char first = 'A'; first <= 'F'; ++first) {
        for (char second = 'A'; second <= 'H'; ++second) {
            // One to three copies of a key: AA gives 130 % 3 + 1 = 2, AB gives 3, AC gives 1. The
            // 48 keys make 96 records, appended in ascending order as the searches need.
            const int copies = (first + second) % 3 + 1;
            for (int c = 0; c < copies; ++c)
                block.Add(std::string{first, second}, tag++);
        }
    }
    return block;
}

TEST(DataBlockFind, PrefixAnswersTheFirstMatchEverywhere) {
    KeyedBlock block;
    SortedKeys(block);
    ASSERT_GT(block.Count(), 90);
    for (const std::string text :
         {"A", "B", "F", "AA", "AH", "CD", "FH", "EA", "DC", "", "G", "0", "AI", "FHX"}) {
        // A plain scan from the front gives the reference answer. The texts cover hits at both
        // ends and in the middle, and misses before the first key ("0"), between two keys ("AI"),
        // behind the last ("G") and longer than a key ("FHX"). The empty text matches record 0.
        int32_t expected = -1;
        for (int32_t i = 0; i < block.Count() && expected < 0; ++i) {
            if (block.Key(i).starts_with(text)) expected = i;
        }
        char* found = block.FindPrefix(text);
        if (expected < 0) {
            EXPECT_EQ(found, nullptr) << text;
            // A miss moves the current record to 0, so Current() alone does not tell a miss from a
            // hit on the first record.
            EXPECT_EQ(block.Current(), 0) << text;
        } else {
            EXPECT_EQ(found, block.At(expected)) << text;
            EXPECT_EQ(block.Current(), expected) << text;
        }
    }
}

TEST(DataBlockFind, PrefixOnShortAndLongBlocks) {
    // The same search over 4 and over 24 records; both must stop at AB1, index 1, and not at AB2.
    for (int32_t extra : {0, 20}) {
        KeyedBlock block;
        for (const char* key : {"AA", "AB1", "AB2", "AC"})
            block.Add(key, 0);
        for (int32_t i = 0; i < extra; ++i)
            block.Add("B" + std::to_string(10 + i), 0);
        ASSERT_NE(block.FindPrefix("AB"), nullptr);
        EXPECT_EQ(block.Current(), 1) << "records " << block.Count();
    }
}

TEST(DataBlockFind, KeyAnswersAnEqualKeyOrNothing) {
    KeyedBlock block;
    SortedKeys(block);
    for (const std::string text : {"AA", "CE", "FH", "BD"}) {
        ASSERT_NE(block.FindKey(text), nullptr) << text;
        // Keys repeat and any equal record is a valid answer, so the key is compared and not the
        // index. Unlike in FindPrefix, "A" finds nothing here because no whole key equals it.
        EXPECT_EQ(block.Key(block.Current()), text);
    }
    for (const std::string text : {"A", "CEX", "ZZ", ""}) {
        EXPECT_EQ(block.FindKey(text), nullptr) << text;
        EXPECT_EQ(block.Current(), 0);
    }
    KeyedBlock empty;
    EXPECT_EQ(empty.FindKey("A"), nullptr);
    // Even the empty prefix, which matches the first record of a filled block, finds nothing in an
    // empty one.
    EXPECT_EQ(empty.FindPrefix(""), nullptr);
}

TEST(DataBlockSort, ShellSortOrdersEveryRecordWithoutHooks) {
    // A fixed seed gives the same records on every run.
    std::mt19937 random(7);
    for (int32_t n : {0, 1, 2, 10, 66, 100, 537}) {
        KeyedBlock block;
        for (int32_t i = 0; i < n; ++i) {
            block.Add(std::string(1, static_cast<char>('A' + random() % 26)) +
                          static_cast<char>('a' + random() % 26),
                      i);
        }
        // Forgets the calls made while filling, so an entry found later can only come from Sort.
        block.added.clear();
        std::vector<std::string> expected = block.Keys();
        std::sort(expected.begin(), expected.end());
        // Already ascending, as the tags were given in order. Comparing them with the sorted tags
        // afterwards proves that no record was lost or doubled; the order among equal keys is not
        // checked.
        std::vector<int32_t> tags = block.Tags();
        block.Sort();
        EXPECT_EQ(block.Keys(), expected) << "records " << n;
        std::vector<int32_t> after = block.Tags();
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, tags) << "records " << n;
        EXPECT_TRUE(block.added.empty());
        EXPECT_TRUE(block.removed.empty());
    }
}

TEST(DataBlockSort, ChangingTheSortModeSorts) {
    KeyedBlock block;
    block.Add("C", 2);
    block.Add("A", 3);
    block.Add("B", 1);
    // No call to Sort is needed: Key() answers by the mode, so a new mode changes the keys and the
    // block reorders itself at once.
    block.SetSortMode(1);
    EXPECT_EQ(block.Tags(), (std::vector<int32_t>{1, 2, 3}));
    block.SetSortMode(0);
    EXPECT_EQ(block.Keys(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(DataBlockRecordSize, ChangingItDropsEveryRecord) {
    KeyedBlock block;
    Fill(block, 3);
    block.SetRecordSize(static_cast<int32_t>(sizeof(KeyedRecord)));  // same size: nothing
    EXPECT_EQ(block.Count(), 3);
    block.SetRecordSize(-1);
    EXPECT_EQ(block.Count(), 3);
    const int32_t capacity = block.Capacity();
    block.SetRecordSize(20);
    EXPECT_EQ(block.Count(), 0);
    EXPECT_EQ(block.RecordSize(), 20);
    // Capacity counts records, not bytes: at 101 records the storage goes from 1212 to 2020 bytes.
    EXPECT_EQ(block.Capacity(), capacity);
    EXPECT_EQ(block.removed, (std::vector<int32_t>{0, 1, 2}));
    // Takes in every slot, so the loop below sees all of the storage and not just the part the old
    // records used.
    block.SetCount(capacity);
    for (int32_t i = 0; i < 20 * capacity; ++i)
        ASSERT_EQ(block.Data()[i], 0);
}

TEST(DataBlockCount, ShrinkingReleasesAndZeroesEvenWhenAHookThrows) {
    KeyedBlock block;
    Fill(block, 5);
    block.throwOnTag = 2;
    block.SetCount(1);
    EXPECT_EQ(block.Count(), 1);
    // The hook throws on tag 2, yet 3 and 4 still get their calls and the exception does not reach
    // the caller.
    EXPECT_EQ(block.removed, (std::vector<int32_t>{1, 2, 3, 4}));
    block.SetCount(5);  // the dropped records come back as zeroes
    for (int32_t i = 1; i < 5; ++i) {
        EXPECT_EQ(block.Get(i).tag, 0);
        EXPECT_EQ(block.Key(i), "");
    }
    block.SetCount(-3);
    EXPECT_EQ(block.Count(), 0);
    // SetCount does not allocate: a count above the capacity is cut to it.
    block.SetCount(block.Capacity() + 50);
    EXPECT_EQ(block.Count(), block.Capacity());
}

TEST(DataBlockCount, SmallRecordsHaveNoHooksOnShrink) {
    // One-byte records, for which the block is expected to skip OnRemoving; the counter would show
    // a call.
    struct ByteBlock : tBlocoDados {
        ByteBlock() : tBlocoDados(1) {}
        void OnRemoving(char*) override { ++removing; }
        int removing = 0;
    } block;
    block.Resize(10);
    block.Resize(0);
    EXPECT_EQ(block.removing, 0);
    // Resize(0) empties the block but keeps its storage, so filling it again needs no allocation.
    EXPECT_EQ(block.Capacity(), 10);
}

TEST(DataBlockCapacity, ShrinkDropsRecordsAndGrowthIsZeroed) {
    KeyedBlock block;
    Fill(block, 6);
    // Zero and negative capacities are ignored; neither of them empties the block.
    block.SetCapacity(0);
    block.SetCapacity(-4);
    EXPECT_EQ(block.Count(), 6);
    block.SetCapacity(4);
    EXPECT_EQ(block.Capacity(), 4);
    EXPECT_EQ(block.Count(), 4);
    EXPECT_EQ(block.removed, (std::vector<int32_t>{4, 5}));
    block.SetCapacity(300);
    // Brings in the 296 slots behind the four kept records, among them the places where tags 4 and
    // 5 used to be.
    block.SetCount(300);
    EXPECT_EQ(block.Tags()[3], 3);
    for (int32_t i = 4; i < 300; ++i)
        ASSERT_EQ(block.Get(i).tag, 0);
}

// The uninitialised paths leave old bytes past the records; each way of
// handing out records afterwards still gives zeros.
struct UninitialisedCase {
    const char* how;
    std::function<const char*(tBlocoDados&)> expose;  // answers the first record it exposed
};

class DataBlockUninitialised : public testing::TestWithParam<UninitialisedCase> {};

TEST_P(DataBlockUninitialised, RecordsHandedOutLaterAreZero) {
    tBlocoDados block(1);
    block.ResizeUninitialized(1000);
    std::memset(block.Data(), 'x', 1000);
    // Leaves "x" in bytes 10 to 999, behind the count, where a careless growth would hand them out
    // again.
    block.SetCountUninitialized(10);  // 990 old bytes left behind
    EXPECT_EQ(block.Count(), 10);
    EXPECT_EQ(block.Capacity(), 1000);
    const char* first = GetParam().expose(block);
    ASSERT_NE(first, nullptr);
    // The check runs from the first record the case exposed up to the count, so the ten records
    // kept from the setup are not expected to be zero.
    const auto at = static_cast<int32_t>(first - block.Data());
    for (int32_t i = at; i < block.Count(); ++i)
        ASSERT_EQ(block.Data()[i], 0) << GetParam().how << " at " << i;
}

INSTANTIATE_TEST_SUITE_P(Ways, DataBlockUninitialised,
                         testing::Values(UninitialisedCase{"SetCount",
                                                           [](tBlocoDados& b) {
                                                               b.SetCount(1000);
                                                               return b.At(10);
                                                           }},
                                         UninitialisedCase{"Resize",
                                                           [](tBlocoDados& b) {
                                                               // 600 is below the capacity of 1000, so the count
                                                               // grows inside storage that still holds old bytes.
                                                               b.Resize(600);
                                                               return b.At(10);
                                                           }},
                                         UninitialisedCase{
                                             "AddNew", [](tBlocoDados& b) { return b.AddNew(); }},
                                         UninitialisedCase{"InsertAt",
                                                           [](tBlocoDados& b) {
                                                               b.InsertAt(nullptr, 0);
                                                               b.SetCount(b.Capacity());
                                                               // The insert shifts the ten kept records up by one,
                                                               // so the first newly exposed record is 11 and not
                                                               // 10.
                                                               return b.At(11);
                                                           }},
                                         UninitialisedCase{"SetCapacity then SetCount",
                                                           [](tBlocoDados& b) {
                                                               // Growing may carry the old bytes into the larger
                                                               // storage, so zeros are needed in the former slack
                                                               // and in the new part alike.
                                                               b.SetCapacity(5000);
                                                               b.SetCount(5000);
                                                               return b.At(10);
                                                           }},
                                         UninitialisedCase{"shrink then grow",
                                                           [](tBlocoDados& b) {
                                                               b.SetCount(5);
                                                               b.SetCount(1000);
                                                               return b.At(10);
                                                           }}),
                         [](const auto& info) {
                             // Test names in gtest may hold only letters, digits and underscores,
                             // so spaces are replaced.
                             std::string name = info.param.how;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(DataBlockUninitialisedBytes, KeepWhatWasWrittenAcrossCountChanges) {
    tBlocoDados block(1);
    block.ResizeUninitialized(64);
    std::memcpy(block.Data(), "0123456789", 10);
    // Only the count moves. Going to 0 and back to 10 brings the same bytes back, where SetCount
    // would hand out zeros.
    block.SetCountUninitialized(0);
    block.SetCountUninitialized(10);
    EXPECT_EQ(std::string(block.Data(), 10), "0123456789");
    block.SetCountUninitialized(100);  // never past the capacity
    EXPECT_EQ(block.Count(), 64);
    block.ResizeUninitialized(4);
    // Unlike Resize(0), which keeps the capacity, this call cuts the storage down as well.
    EXPECT_EQ(block.Capacity(), 4);
    EXPECT_EQ(std::string(block.Data(), 4), "0123");
}

TEST(DataBlockDelete, OneRecordOrNothingWhenOutOfRange) {
    KeyedBlock block;
    Fill(block, 4);
    EXPECT_FALSE(block.Delete(-1));
    EXPECT_FALSE(block.Delete(4));
    EXPECT_TRUE(block.Delete(1));
    EXPECT_EQ(block.Tags(), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(block.removed, (std::vector<int32_t>{1}));
}

TEST(DataBlockDelete, RangeIsCutToTheBlock) {
    struct Case {
        int32_t first, last, removed;
        std::vector<int32_t> left;
    };
    // The last index is inclusive and cut to the final record: 2 to 100 removes 2, 3 and 4 of
    // five. A negative first index is not cut to 0 but removes nothing, like a reversed range or
    // one that starts behind the end.
    const std::vector<Case> cases = {
        {2, 100, 3, {0, 1}},         {1, 3, 3, {0, 4}},          {0, 0, 1, {1, 2, 3, 4}},
        {4, 4, 1, {0, 1, 2, 3}},     {3, 2, 0, {0, 1, 2, 3, 4}}, {5, 9, 0, {0, 1, 2, 3, 4}},
        {-1, 3, 0, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        KeyedBlock block;
        Fill(block, 5);
        // An odd starting value, to show that the result is written even when nothing is deleted.
        int32_t removed = -7;
        block.DeleteRange(c.first, c.last, removed);
        EXPECT_EQ(removed, c.removed) << c.first << ".." << c.last;
        EXPECT_EQ(block.Tags(), c.left) << c.first << ".." << c.last;
        EXPECT_EQ(block.removed.size(), static_cast<size_t>(c.removed));
    }
}

TEST(DataBlockInsert, PlacesRecordOrZeroesAndShiftsTheRest) {
    KeyedBlock block;
    const KeyedRecord first = Keyed("X", 10);
    EXPECT_EQ(block.InsertAt(&first, 3), 0);  // empty block: an append
    Fill(block, 3);
    const KeyedRecord middle = Keyed("M", 20);
    EXPECT_EQ(block.InsertAt(&middle, 1), 1);
    EXPECT_EQ(block.InsertAt(nullptr, 0), 0);
    EXPECT_EQ(block.InsertAt(&middle, 99), 6);
    EXPECT_EQ(block.InsertAt(&middle, -1), -1);
    // M goes in at 1, the zeroed record pushes everything up by one, and position 99 becomes an
    // append at 6. The call with -1 adds nothing and runs no hook.
    EXPECT_EQ(block.Tags(), (std::vector<int32_t>{0, 10, 20, 0, 1, 2, 20}));
    EXPECT_EQ(block.Key(0), "");
    EXPECT_EQ(block.added, (std::vector<int32_t>{10, 0, 1, 2, 20, 0, 20}));
}

TEST(DataBlockReposition, MovesAnEditedRecordToItsPlace) {
    struct Case {
        int32_t at;
        std::string newKey;
        int32_t expected;
    };
    // The expected index is the place after the move. An E turned into A goes behind the equal A,
    // at 1; a B turned into DD goes to 3, since taking B out moves C and D down.
    for (const Case& c : std::vector<Case>{{4, "A", 1}, {0, "Z", 4}, {2, "C", 2}, {1, "DD", 3}}) {
        KeyedBlock block;
        for (const char* key : {"A", "B", "C", "D", "E"})
            block.Add(key, 0);
        const KeyedRecord edited = Keyed(c.newKey, 99);
        EXPECT_EQ(block.Reposition(&edited, c.at, true), c.expected) << c.newKey;
        EXPECT_EQ(block.Get(c.expected).tag, 99);
        std::vector<std::string> keys = block.Keys();
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << c.newKey;
    }
    KeyedBlock block;
    Fill(block, 2);
    // With two records, index 2 is out of range and is refused with -1.
    EXPECT_EQ(block.Reposition(nullptr, 2, false), -1);
}

TEST(DataBlockMoveBlock, MovesARunKeepingTheOthersInOrder) {
    struct Case {
        int32_t from, to, n;
        std::vector<int32_t> expected;
    };
    // The target is the index of the run once it has moved: from 1 to 4 with two records, 0, 3, 4,
    // 5 stay in front and 1, 2 start at index 4. A target too far back is cut to the end and a run
    // too long to the records left, so 4, 1, 9 moves just 4 and 5. A source behind the last record
    // or a length of 0 changes nothing.
    const std::vector<Case> cases = {
        {1, 4, 2, {0, 3, 4, 5, 1, 2}}, {4, 0, 2, {4, 5, 0, 1, 2, 3}}, {0, 9, 3, {3, 4, 5, 0, 1, 2}},
        {2, 2, 2, {0, 1, 2, 3, 4, 5}}, {4, 1, 9, {0, 4, 5, 1, 2, 3}}, {6, 0, 1, {0, 1, 2, 3, 4, 5}},
        {0, 1, 0, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        KeyedBlock block;
        Fill(block, 6);
        block.MoveBlock(c.from, c.to, c.n);
        EXPECT_EQ(block.Tags(), c.expected) << c.from << "->" << c.to << " x" << c.n;
    }
}

TEST(DataBlockCopy, CopyToHandsEveryRecordToReceive) {
    KeyedBlock source;
    Fill(source, 3);
    KeyedBlock target;
    target.Add("T", 9);
    source.CopyTo(target);
    // The copy is added behind what the target already holds; its record 9 stays in front.
    EXPECT_EQ(target.Tags(), (std::vector<int32_t>{9, 0, 1, 2}));
    source.CopyTo(source);  // copying into itself doubles it once
    EXPECT_EQ(source.Tags(), (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
}

TEST(DataBlockAllocation, StorageThatCannotGrowLeavesAnEmptyUsableBlock) {
    KeyedBlock block;
    Fill(block, 3);
    RecordingMessagePort messages;
    // Sends messages to the recorder while the test runs, so the error can be inspected.
    ScopedMessagePort use(messages);
    block.SetCapacity(INT32_MAX / 4);  // far more bytes than a block may hold
    EXPECT_EQ(block.Capacity(), 0);
    EXPECT_EQ(block.Count(), 0);
    // The old records are lost with the storage, but each still gets its removal hook.
    EXPECT_EQ(block.removed, (std::vector<int32_t>{0, 1, 2}));
    const std::vector<RecordingMessagePort::Entry> shown = messages.Entries();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Op, RecordingMessagePort::Operation::Show);
    EXPECT_EQ(shown[0].Kind, 'E');
    EXPECT_TRUE(shown[0].Text.starts_with("Erro Alocando Bloco de Dados. Falta de Mem\xF3ria.\r"));
    EXPECT_NE(shown[0].Text.find("HeapErrorCode"), std::string::npos);  // the heap report
    EXPECT_EQ(block.At(0), nullptr);
    // A block left with capacity 0 must be able to allocate again from nothing.
    block.Add("N", 5);
    EXPECT_EQ(block.Tags(), (std::vector<int32_t>{5}));
}

TEST(DataBlockAllocation, MessageCarriesTheHeapReport) {
    // Builds the text directly, so the heap report can be checked without a failed allocation.
    const std::string message = OutOfMemoryMessage();
    EXPECT_TRUE(message.starts_with(kOutOfMemoryText));
    EXPECT_NE(message.find("TotalAddrSpace"), std::string::npos);
}

}  // namespace
}  // namespace kovra

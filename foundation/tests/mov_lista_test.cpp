/*
 * Exercises a list of records addressed by positions from 1, which keeps a current position, calls
 * hooks when records are added or removed, and orders records by a text key. ItemList supplies the
 * key and the hooks and counts the calls, so the tests can tell a moved record from one that was
 * destroyed and made again. The fixture uses short names, and the order of the whole list can be
 * compared as one string. The last tests cover the sort base class on a plain array and a list of
 * ranges used as a stack.
 */
#include "foundation/mov_lista.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/mov_lista_param_qs.h"
#include "foundation/number_text.h"

namespace kovra {
namespace {

// Copying an Item shares Owned and does not duplicate the int behind it.
struct Item {
    int32_t Code = 0;
    std::string Name;
    std::shared_ptr<int> Owned;  // what the hooks create and release
};

// Orders by name upper-cased (mode 1) or by code in 5 characters (mode 2),
// and counts its hook calls.
class ItemList : public tMovLista<Item> {
  public:
    // Clearing has to happen here: once the base destructor runs, the ItemList part is gone and a
    // virtual call no longer reaches this class's Removing.
    ~ItemList() override { Clear(); }
    // Keys are compared as text, so codes are padded with blanks: "    2" sorts before "   10". In
    // any other mode all keys are empty and thus equal.
    std::string Key(const Item& item) const override {
        if (SortMode() == 1) return UpperText(item.Name);
        if (SortMode() == 2) return PadNumber(5, 0, item.Code);
        return std::string();
    }
    void Added(Item& item) override {
        ++added;
        // A record that arrives with its object keeps it, so created can stay behind added.
        if (!item.Owned) {
            item.Owned = std::make_shared<int>(item.Code);
            ++created;
        }
    }
    void Removing(Item& item) override {
        // Counted before the throw, so failing calls are counted too. The release below is then
        // skipped.
        ++removing;
        if (throwOnRemove) throw std::runtime_error("hook failed");
        item.Owned.reset();
    }
    Item* Add(int32_t code, std::string name) { return AddCopy(Item{code, std::move(name), {}}); }
    std::string Names() const {
        std::string out;
        for (const Item& item : *this)
            out += item.Name;
        return out;
    }
    int added = 0;
    int created = 0;
    int removing = 0;
    bool throwOnRemove = false;
};

class MovListaTest : public ::testing::Test {
  protected:
    // Codes follow the letters from 1: "AB" gives A code 1 and B code 2.
    void Fill(const std::string& names) {
        int code = 1;
        for (char c : names)
            list.Add(code++, std::string(1, c));
    }
    ItemList list;
};

TEST_F(MovListaTest, AddingSetsCountCurrentAndFiresAdded) {
    Item* first = list.AddNew();
    EXPECT_EQ(first->Code, 0);
    EXPECT_TRUE(first->Name.empty());
    list.Add(7, "x");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Current(), 2);
    EXPECT_EQ(list.added, 2);
    EXPECT_EQ(list.NodeAt(2)->Code, 7);
    EXPECT_EQ(list.IndexOf(first), 1);
    EXPECT_EQ(list.Next(first), list.NodeAt(2));
    // Stepping past the end gives null, and IndexOf answers 0 for null, which is no valid
    // position.
    EXPECT_EQ(list.Advance(first, 5), nullptr);
    EXPECT_EQ(list.IndexOf(nullptr), 0);
}

TEST_F(MovListaTest, GetAndPutCheckTheRangeButAlwaysMoveCurrent) {
    Fill("AB");
    Item buffer;
    EXPECT_TRUE(list.Get(2, buffer));
    EXPECT_EQ(buffer.Name, "B");
    EXPECT_FALSE(list.Get(3, buffer));
    // Current takes the requested position even when the call fails, so it can lie outside the
    // list, here at 3 of 2 records and then at 0.
    EXPECT_EQ(list.Current(), 3);
    EXPECT_FALSE(list.Put(0, buffer));
    EXPECT_EQ(list.Current(), 0);
    buffer.Name = "Z";
    // Filling has already raised the counter, so only the difference matters.
    const int added = list.added;
    EXPECT_TRUE(list.Put(1, buffer));
    EXPECT_EQ(list.Names(), "ZB");
    EXPECT_EQ(list.added, added);  // Put fires no hook
}

TEST_F(MovListaTest, DeleteChecksTheRangeAndKeepsOtherRecords) {
    Fill("ABC");
    // The pointer must survive the deletion of an earlier record: records stay where they are in
    // memory. It is dead once C itself is deleted below.
    Item* c = list.NodeAt(3);
    EXPECT_FALSE(list.Delete(0));
    EXPECT_FALSE(list.Delete(4));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.Delete(2));
    EXPECT_EQ(list.Names(), "AC");
    EXPECT_EQ(c->Name, "C");  // a later record keeps its own payload
    EXPECT_EQ(list.removing, 1);
    // Positions close up after a deletion, so 2 now means C.
    EXPECT_TRUE(list.Delete(2));
    EXPECT_EQ(list.Names(), "A");
}

TEST_F(MovListaTest, DeletingTheOnlyRecordLeavesAnEmptyList) {
    Fill("A");
    EXPECT_TRUE(list.Delete(1));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.NodeAt(1), nullptr);
    // Adding after the last record has gone must start a proper list again, with the new record at
    // position 1.
    list.Add(9, "N");
    EXPECT_EQ(list.IndexOf(list.NodeAt(1)), 1);
    EXPECT_EQ(list.NodeAt(1)->Name, "N");
}

TEST_F(MovListaTest, AFailingRemovingHookDoesNotStopRemoval) {
    Fill("ABC");
    list.throwOnRemove = true;
    EXPECT_TRUE(list.Delete(1));
    // Clear goes on past each failing hook: one call from Delete and two from here make 3.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.removing, 3);
    list.throwOnRemove = false;
}

TEST_F(MovListaTest, InsertAtClampsAndReportsPositionsBeyondTheEnd) {
    Fill("AB");
    // Position 0 is raised to 1. Current ends on the last record, 3, and not on the inserted one.
    Item* inserted = list.InsertAt(0, Item{0, "X", {}});
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->Name, "X");
    EXPECT_EQ(list.Names(), "XAB");
    EXPECT_EQ(list.Current(), 3);
    EXPECT_EQ(list.InsertAt(2, Item{0, "Y", {}})->Name, "Y");
    EXPECT_EQ(list.Names(), "XYAB");
    // Beyond Count() + 1 the record is still appended, but the result is null. A null result thus
    // does not mean that nothing was added; Count() + 1 itself is a normal append.
    EXPECT_EQ(list.InsertAt(list.Count() + 2, Item{0, "Z", {}}), nullptr);
    EXPECT_EQ(list.Names(), "XYABZ");
    EXPECT_EQ(list.InsertAt(list.Count() + 1, Item{0, "W", {}})->Name, "W");
}

// The order grows as a, ba, bac, bacd, baced: the last record, of code 2, goes behind a and c and
// before d of code 3.
TEST_F(MovListaTest, AddSortedGoesAfterEqualKeys) {
    list.SetSortMode(2);
    list.AddSorted(Item{2, "a", {}});
    list.AddSorted(Item{1, "b", {}});
    list.AddSorted(Item{2, "c", {}});
    list.AddSorted(Item{3, "d", {}});
    list.AddSorted(Item{2, "e", {}});
    EXPECT_EQ(list.Names(), "baced");
}

// Mode 0 gives empty keys. All records count as equal, and the place after the equal ones is the
// end.
TEST_F(MovListaTest, AddSortedWithoutAKeyAppends) {
    Fill("CA");
    Item* added = list.AddSorted(Item{0, "B", {}});
    EXPECT_EQ(list.Names(), "CAB");
    EXPECT_EQ(list.IndexOf(added), 3);
}

TEST_F(MovListaTest, SortModeResortsOnlyOnChange) {
    list.Add(3, "b");
    list.Add(1, "C");
    list.Add(2, "a");
    list.SetSortMode(1);
    EXPECT_EQ(list.Names(), "abC");
    // Put replaces the whole record, so the present object is handed on in the new one.
    list.Put(1, Item{4, "z", list.NodeAt(1)->Owned});
    list.SetSortMode(1);  // same mode: no re-sort
    EXPECT_EQ(list.Names(), "zbC");
    // Codes are now 4 for z, 3 for b and 1 for C, hence "Cbz".
    list.SetSortMode(2);
    EXPECT_EQ(list.Names(), "Cbz");
}

TEST_F(MovListaTest, SortKeepsTheOwnedObjects) {
    Fill("DBECA");
    std::vector<int*> before;
    for (const Item& item : list)
        before.push_back(item.Owned.get());
    // Sorting must move records without calling hooks. Otherwise objects would be released and
    // created anew, and pointers held elsewhere would go stale.
    const int created = list.created;
    list.SetSortMode(1);
    EXPECT_EQ(list.Names(), "ABCDE");
    EXPECT_EQ(list.created, created);
    EXPECT_EQ(list.removing, 0);
    for (const Item& item : list) {
        EXPECT_EQ(*item.Owned, item.Code);
        EXPECT_NE(std::find(before.begin(), before.end(), item.Owned.get()), before.end());
    }
}

TEST_F(MovListaTest, SortOrdersBytesAsUnsigned) {
    list.Add(1, "\xE1");
    list.Add(2, "z");
    list.Add(3, "");
    list.Add(4, "Z");
    list.SetSortMode(1);  // UpperText: \xE1 -> \xC1, above every ASCII letter
    // "z" and "Z" share one key, so only the first and the last place are checked.
    EXPECT_EQ(list.NodeAt(1)->Code, 3);
    EXPECT_EQ(list.NodeAt(4)->Code, 1);
}

TEST_F(MovListaTest, SortsLargeListsWithManyEqualKeys) {
    // 7919 leaves 1 when divided by 37, so the codes run 0 to 36 again and again: 500 records on
    // 37 keys, 13 or 14 on each.
    for (int i = 0; i < 500; ++i)
        list.Add((i * 7919) % 37, "");
    list.SetSortMode(2);
    for (int position = 2; position <= list.Count(); ++position) {
        EXPECT_LE(list.NodeAt(position - 1)->Code, list.NodeAt(position)->Code);
    }
    EXPECT_EQ(list.Count(), 500);
}

TEST_F(MovListaTest, RepositionMovesToTheSortedPlace) {
    list.SetSortMode(2);
    for (int code : {10, 20, 30, 40})
        list.AddSorted(Item{code, std::to_string(code), {}});
    // Changing 10 to 35 gives 20, 30, 35, 40, so the record ends at position 3. The next call
    // turns the 40 at position 4 into 5, which moves to the front.
    Item* moved = list.Reposition(1, Item{35, "35", list.NodeAt(1)->Owned});
    EXPECT_EQ(list.IndexOf(moved), 3);
    moved = list.Reposition(4, Item{5, "5", list.NodeAt(4)->Owned});
    EXPECT_EQ(list.IndexOf(moved), 1);
    EXPECT_EQ(list.Names(), "5203035");
    EXPECT_EQ(list.Reposition(9, Item{}), nullptr);
}

TEST_F(MovListaTest, RepositionStopsAtEqualNeighbours) {
    list.SetSortMode(2);
    for (const char* name : {"a", "b", "c"})
        list.AddCopy(Item{5, name, {}});
    // The neighbours on both sides have the same key, so the record must not move at all.
    Item* record = list.Reposition(2, Item{5, "B", {}});
    EXPECT_EQ(list.IndexOf(record), 2);
    EXPECT_EQ(list.Names(), "aBc");
}

struct MoveCase {
    int from;
    int to;
    int n;
    const char* expected;
};

class MoveBlockTest : public ::testing::TestWithParam<MoveCase> {};

// The block of n records at from is taken out and put back so that it starts at to, where that is
// possible.
TEST_P(MoveBlockTest, MovesTheBlock) {
    ItemList list;
    for (char c : std::string("ABCDE"))
        list.Add(0, std::string(1, c));
    list.MoveBlock(GetParam().from, GetParam().to, GetParam().n);
    EXPECT_EQ(list.Names(), GetParam().expected);
}

// {1, 5, 2} cannot start at 5 and goes to the end. {5, 1, 3} has only E to move, so n is cut to 1.
// A start outside 1 to 5 or an n of 0 changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, MoveBlockTest,
                         ::testing::Values(MoveCase{1, 3, 2, "CDABE"}, MoveCase{4, 1, 2, "DEABC"},
                                           MoveCase{1, 5, 2, "CDEAB"}, MoveCase{2, 2, 1, "ABCDE"},
                                           MoveCase{0, 2, 1, "ABCDE"}, MoveCase{6, 1, 1, "ABCDE"},
                                           MoveCase{1, 2, 9, "ABCDE"}, MoveCase{5, 1, 3, "EABCD"},
                                           MoveCase{2, 4, 0, "ABCDE"}));

TEST_F(MovListaTest, LocateComparesAsciiLettersOnlyCaseInsensitively) {
    list.Add(1, "MARIA");
    list.Add(2, "JOS\xC9");
    list.Add(3, "ANA");
    Item buffer;
    EXPECT_TRUE(list.Locate(buffer, "maria", &Item::Name));
    EXPECT_EQ(buffer.Code, 1);
    EXPECT_EQ(list.Current(), 1);
    // Only A to Z are folded, so \xC9 and \xE9 differ. Locate reads each record into the buffer as
    // it searches, and a failed search overwrites the caller's data.
    EXPECT_FALSE(list.Locate(buffer, "jos\xE9", &Item::Name));
    EXPECT_EQ(buffer.Code, 3);  // the last record read
    EXPECT_TRUE(list.Locate(buffer, "jos\xC9", &Item::Name));
    // The whole text must match: neither a beginning nor an extra blank at the end is accepted.
    EXPECT_FALSE(list.Locate(buffer, "AN", &Item::Name));
    EXPECT_FALSE(list.Locate(buffer, "ANA ", &Item::Name));
}

TEST_F(MovListaTest, CopyToAppendsCopiesEvenIntoItself) {
    Fill("AB");
    ItemList other;
    other.Add(0, "X");
    list.CopyTo(other);
    EXPECT_EQ(other.Names(), "XAB");
    // Only the records present at the start may be copied; following the growing end would never
    // finish.
    list.CopyTo(list);
    EXPECT_EQ(list.Names(), "ABAB");
}

TEST_F(MovListaTest, AdoptsAChainWithoutHooks) {
    // The given records become the list in their order, with no derived class needed.
    tMovLista<Item> chain({Item{1, "a", {}}, Item{2, "b", {}}});
    EXPECT_EQ(chain.Count(), 2);
    EXPECT_EQ(chain.NodeAt(2)->Name, "b");
}

TEST(ShellSortTest, SortsAPlainArrayByItsKeys) {
    struct Codes : tShellSort {
        explicit Codes(std::vector<int>& v) : tShellSort(v.data(), sizeof(int), int(v.size())) {}
        std::string KeyOf(int i) override {
            // Padding makes text order agree with number order; without it "12" would come before
            // "3".
            return PadNumber(6, 0, *static_cast<int*>(ElementAt(i)));
        }
    };
    std::vector<int> values = {5, 3, 9, 1, 3, 7, 0, 12, 3};
    Codes(values).Sort();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    std::vector<int> empty;
    // An empty vector may give a null data pointer, so sorting zero elements must not touch the
    // storage.
    Codes(empty).Sort();
}

TEST(MovListaParamQSTest, IsAStackOfRanges) {
    tMovListaParamQS stack;
    *stack.AddNew() = tParamQS{1, 10};
    *stack.AddNew() = tParamQS{3, 4};
    tParamQS top;
    // New ranges go to the end, so the position Count() is the top of the stack.
    ASSERT_TRUE(stack.Get(stack.Count(), top));
    EXPECT_EQ(top.RangeStart, 3);
    EXPECT_EQ(top.RangeEnd, 4);
}

}  // namespace
}  // namespace kovra

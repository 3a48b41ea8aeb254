// Record-block tables against the real server: records, loads, local removal,
// events and parent links.

#include <gtest/gtest.h>

#include "dataclient/server_error.h"
#include "foundation/event_pump.h"
#include "foundation/testing/counting_event_pump.h"
#include "foundation/testing/progress_recorder.h"
#include "tests/dataclient/real_server_fixture.h"
#include "tests/dataclient/test_table.h"

namespace kovra::testing_support {
namespace {

namespace rh = record_header;
using Row = TestTable::Row;

// Checks a record-block table against a live server, keeping apart the rows the server stores and
// the copy loaded into the table's block. The fixture connects and opens the table before each
// test. Rows are often inserted through a second table object, so the block changes only when the
// test loads it. Count looks at the block, while GetInfo asks the server, and comparing the two
// shows which side an operation touched. Further tests cover events, parent links and the two ways
// of loading.
class RealRecordBlockTest : public RealServerFixture {
  protected:
    explicit RealRecordBlockTest(DataServerProcess::Options options = {})
        : RealServerFixture(std::move(options)) {}
    void SetUp() override {
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(table.OpenFile());
        ASSERT_GT(table.EntryNumber(), 0);
    }
    // Inserts rows K000..K(n-1) through another table object, so this one's
    // block stays as it was.
    void InsertRows(int n, int from = 0) {
        TestTable writer(client);
        // A failed ASSERT leaves this helper but not the calling test, which runs on and fails at
        // its own counts.
        ASSERT_TRUE(writer.OpenFile());
        for (int i = from; i < from + n; ++i) {
            char key[16];
            // Three digits keep text order equal to number order: K009 comes before K010.
            std::snprintf(key, sizeof key, "K%03d", i);
            Row row(key, "nome " + std::to_string(i), i * 10);
            ASSERT_TRUE(writer.Insert(row.data(), 2, false, false));
        }
    }
    int32_t ServerCount() {
        RecordBlockStatus status;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(table.GetInfo(&status));
        return status.RecordCount;
    }

    TestTable table{client};
};

TEST_F(RealRecordBlockTest, RecordsGoToTheServerAndComeBack) {
    Row first("ALFA", "Jos\xE9 d'\xC1vila", 7);
    ASSERT_TRUE(table.Insert(first.data(), 2, false, false));
    // Insert writes the new handle and identifier back into the caller's row, which is how the
    // later lookups know them.
    EXPECT_GT(first.handle(), 0);
    EXPECT_GT(first.id(), 0);
    Row second("BETA", "b", 8);
    ASSERT_TRUE(table.Insert(second.data(), 1, true, true));
    EXPECT_GT(second.id(), 0);

    Row again("ALFA", "other", 1);
    EXPECT_FALSE(table.Insert(again.data(), 2, false, false));
    // A duplicate key is refused without an exception, and the row receives the existing record's
    // handle negated: if ALFA has handle 7, this row gets -7.
    EXPECT_EQ(again.handle(), -first.handle());

    Row read;
    // The handle is the only field set, so whatever else the row holds afterwards came from the
    // server.
    rh::SetHandle(read.data(), first.handle());
    ASSERT_TRUE(table.Read(read.data()));
    EXPECT_EQ(read.key(), "ALFA");
    EXPECT_EQ(read.id(), first.id());
    EXPECT_EQ(TestTable::Name(read.data()), "Jos\xE9 d'\xC1vila");
    EXPECT_EQ(TestTable::Amount(read.data()), 7);

    ASSERT_TRUE(table.Load(true));
    TestTable::SetAmount(first.data(), 70);
    ASSERT_TRUE(table.Write(first.data(), true, false));
    // Reads the block's copy, which shows that this Write also updated the loaded row from 7 to
    // 70.
    EXPECT_EQ(TestTable::Amount(table.At(table.PositionOfHandle(first.handle()))), 70);

    Row byId;
    rh::SetId(byId.data(), second.id());
    ASSERT_TRUE(table.ReadById(byId.data()));
    EXPECT_EQ(byId.handle(), second.handle());
    EXPECT_EQ(byId.key(), "BETA");
    Row byKey;
    // The last argument allows a partial key: "BE" finds BETA with true and nothing with false. In
    // CountKeys an empty partial key matches both records.
    ASSERT_TRUE(table.ReadByKey("BE", byKey.data(), true));
    EXPECT_EQ(byKey.handle(), second.handle());
    EXPECT_FALSE(table.ReadByKey("BE", byKey.data(), false));
    EXPECT_EQ(table.CountKeys("", true), 2);
    EXPECT_EQ(table.CountKeys("ALFA", false), 1);

    ASSERT_TRUE(table.SelectIndex(true));
    RecordValues at;
    // Positions count from zero, so with ALFA at 0 the record at 1 is BETA.
    ASSERT_TRUE(table.ReadAt(1, at));
    EXPECT_EQ(at.Key, "BETA");
    EXPECT_EQ(at.Handle, second.handle());

    ASSERT_TRUE(table.Delete(first.handle(), true, true));
    // The deletion is checked on both sides: the handle is gone from the block, and the key is
    // gone from the server's count.
    EXPECT_EQ(table.PositionOfHandle(first.handle()), -1);
    EXPECT_EQ(table.CountKeys("ALFA", false), 0);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(RealRecordBlockTest, LocalRemovalNeverReachesTheServer) {
    InsertRows(6);
    ASSERT_TRUE(table.Load(true));
    ASSERT_EQ(table.Count(), 6);
    const int32_t requests = client.RequestCounter();
    EXPECT_TRUE(table.RemoveLocal(0));
    int32_t removed = 0;
    // Both ends of the range are included, so 0 to 1 removes two rows. Three of the six are then
    // left for Resize and Clear.
    table.RemoveLocalRange(0, 1, removed);
    EXPECT_EQ(removed, 2);
    table.Resize(1);
    table.Clear();
    EXPECT_EQ(client.RequestCounter(), requests);
    EXPECT_EQ(ServerCount(), 6);

    ASSERT_TRUE(table.Load(true));
    ASSERT_TRUE(table.Delete(0));
    EXPECT_EQ(ServerCount(), 5);
    // An end past the last row is cut to it: of the five rows left, positions 1 to 4 go and
    // position 0 stays.
    table.DeleteRange(1, 100, removed);
    EXPECT_EQ(removed, 4);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(ServerCount(), 1);

    // A record the server never had is only dropped here.
    char* local = table.AddNew();
    rh::SetKey(local, "LOCAL");
    const int32_t before = client.RequestCounter();
    EXPECT_TRUE(table.Delete(table.Count() - 1));
    EXPECT_EQ(client.RequestCounter(), before);
}

TEST_F(RealRecordBlockTest, ALoadWhoseRequestsCannotBeMadeKeepsTheBlock) {
    InsertRows(3);
    ASSERT_TRUE(table.Load(true));
    // Made during another request's wait: refused with code 8.
    bool inner = true;
    // The lambda runs while ClientCount waits for its reply. Because inner starts as true, finding
    // it false later proves both that the pump ran and that the nested load was refused.
    CountingEventPump pump([&](int call) {
        if (call == 1) inner = table.Load(true);
    });
    {
        ScopedEventPump use(pump);
        EXPECT_EQ(table.ClientCount(), 1);
    }
    EXPECT_FALSE(inner);
    EXPECT_EQ(table.Count(), 3);

    client.Deactivate();
    // Deactivating drops the server's entry number but not the rows, so the block can still be
    // read offline.
    EXPECT_EQ(table.EntryNumber(), 0);
    EXPECT_FALSE(table.Load(true));
    EXPECT_EQ(table.Count(), 3);

    // After the next connection the table must be opened again first.
    ASSERT_TRUE(Connect());
    // A new connection does not bring the entry number back. Until OpenFile runs again, Load
    // returns false, raises nothing and leaves the rows alone.
    EXPECT_FALSE(table.Load(true));
    EXPECT_EQ(table.Count(), 3);
    ASSERT_TRUE(table.OpenFile());
    ASSERT_TRUE(table.Load(true));
    EXPECT_EQ(table.Count(), 3);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(RealRecordBlockTest, ReloadsOnlyWhenTheServerChanged) {
    InsertRows(3);
    int loaded = 0;
    table.OnLoaded = [&](tBlocoRegClienteBC&) { ++loaded; };
    ASSERT_TRUE(table.Load(false));
    EXPECT_FALSE(table.Changed());
    // False here means that there was nothing new to fetch, not that something failed, and
    // OnLoaded does not fire for it.
    EXPECT_FALSE(table.Load(false));
    EXPECT_EQ(loaded, 1);
    // Adds K003 through another table object, so this block falls behind the server.
    InsertRows(1, 3);
    EXPECT_TRUE(table.Changed());
    ASSERT_TRUE(table.Load(false));
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(loaded, 2);
}

TEST_F(RealRecordBlockTest, AKeyOrValueWithALineBreakIsRefusedBeforeSending) {
    Row row("LINHA\r\nDUAS", "n", 1);
    EXPECT_THROW(table.Insert(row.data(), 0, false, false), EServidorDadosError);
    EXPECT_EQ(client.LastErrorCode(), kErrInvalidParameter);
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:BCHandleNew\rPar\xE2mtro interno inv\xE1lido"});
    // The refusal must leave the client free: the next request goes through, and the server has
    // stored no row.
    EXPECT_FALSE(client.Busy());
    EXPECT_EQ(table.ClientCount(), 1);
    EXPECT_EQ(ServerCount(), 0);
}

TEST_F(RealRecordBlockTest, EventsReachEveryClientOfTheTable) {
    OtherClient other(*this);
    TestTable theirs(other.client);
    ASSERT_TRUE(theirs.OpenFile());
    EXPECT_EQ(table.ClientCount(), 2);
    Row row("EVT", "e", 1);
    ASSERT_TRUE(table.Insert(row.data(), 2, false, false));
    ASSERT_TRUE(table.RaiseEvent(row.handle(), row.id(), 100, "EVT"));
    tBlocoRegEventoDadosComp events;
    ASSERT_TRUE(theirs.FetchEvents(events));
    // The insertion raises an event of kind 1 by itself, and RaiseEvent adds the one of kind 100
    // after it.
    ASSERT_EQ(events.Count(), 2);
    EXPECT_EQ(events.Event(0)->Kind, 1);
    EXPECT_EQ(events.Event(0)->Handle, row.handle());
    EXPECT_EQ(events.EventKey(0), "EVT");
    EXPECT_EQ(events.Event(1)->Kind, 100);
    tBlocoRegEventoDadosComp none;
    ASSERT_TRUE(theirs.FetchEvents(none));
    // Fetching takes the events away, so a second fetch finds none.
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(RealRecordBlockTest, AChildTableTellsItsParentAboutNewRecords) {
    Row parent("CONVERSA1", "p", 0);
    ASSERT_TRUE(table.Insert(parent.data(), 2, false, false));
    TestTable child(client, "FILHA");
    ASSERT_TRUE(child.OpenFile("Testes\\Filha1.Dat"));
    ASSERT_TRUE(child.SetParentTable("TESTE"));
    // The parent table and key are set before the insertion, so that the new record is counted
    // under CONVERSA1.
    ASSERT_TRUE(child.SetParentKey("CONVERSA1"));
    Row message("M1", "m", 1);
    ASSERT_TRUE(child.Insert(message.data(), 2, false, false));
    tRegDadosCompartilhados info;
    ASSERT_TRUE(table.ChildInfo(parent.handle(), info));
    EXPECT_EQ(info.ChildCount, 1);
    EXPECT_GT(info.ChildStamp, 0);
    tBlocoRegEventoDadosComp events;
    ASSERT_TRUE(table.FetchEvents(events));
    bool messagesChanged = false;
    // The parent table may hold other events too, such as that of its own insertion, so the wanted
    // one is searched for instead of expected at a fixed place.
    for (int32_t i = 0; i < events.Count(); ++i) {
        if (events.Event(i)->Kind == 5 && events.EventKey(i) == "CONVERSA1") messagesChanged = true;
    }
    EXPECT_TRUE(messagesChanged);
    EXPECT_FALSE(child.RecordFileName(0).empty());
    EXPECT_TRUE(child.Close());
    EXPECT_EQ(child.EntryNumber(), 0);
}

// Block reads from servers that have them, one record at a time before.
class LoadPaths : public RealRecordBlockTest, public testing::WithParamInterface<const char*> {
  protected:
    // The parameter sets the version the server runs as, and so the way Load has to fetch the
    // rows.
    LoadPaths() : RealRecordBlockTest({false, {GetParam()}}) {}
};

TEST_P(LoadPaths, LoadEveryRecordWithItsFieldsAndProgress) {
    InsertRows(23);
    // With 23 rows and blocks of 5 the last block is a short one of 3, which covers the uneven
    // end.
    table.SetBlockSize(5);
    table.SetBlockSize(0);  // ignored
    EXPECT_EQ(table.BlockSize(), 5);
    ProgressRecorder progress;
    ASSERT_TRUE(table.Load(true, &progress));
    ASSERT_EQ(table.Count(), 23);
    for (int32_t i = 0; i < 23; ++i) {
        // Builds the key as InsertRows did, K007 for 7 and K012 for 12. Looking rows up by key
        // avoids relying on the order they were loaded in.
        const int32_t position =
            table.PositionOfKey("K" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
        ASSERT_GE(position, 0) << i;
        EXPECT_EQ(TestTable::Amount(table.At(position)), i * 10);
        EXPECT_EQ(TestTable::Name(table.At(position)), "nome " + std::to_string(i));
        EXPECT_GT(rh::Handle(table.At(position)), 0);
    }
    EXPECT_EQ(progress.Maximum(), 23);
    EXPECT_EQ(progress.Position(), 23);
    EXPECT_FALSE(table.Changed());
    EXPECT_NE(table.RecordById(rh::Id(table.At(3))), nullptr);
    // Blanks around the key are ignored in the lookup.
    EXPECT_EQ(table.RecordByKey("  K004 "), table.At(table.PositionOfKey("K004")));
}

INSTANTIATE_TEST_SUITE_P(ServerVersions, LoadPaths,
                         testing::Values("SERVER_VERSION=20210221.00",
                                         "SERVER_VERSION=20200601.00"));

}  // namespace
}  // namespace kovra::testing_support

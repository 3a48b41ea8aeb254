// The store's own bounds, shown by counting: statements stopped, folders
// listed, entries visited, event bytes held, record files taken in.
#include <gtest/gtest.h>

#include <fstream>

#include "dataserver/store/block_registry.h"
#include "dataserver/store/path_mapper.h"
#include "dataserver/store/sqlite_db.h"
#include "dataserver/store/store_error.h"
#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::TempFolder;

// Checks the store's limits by reading its own counters instead of measuring time, so the results
// do not depend on the machine's speed. The database and folder-name tests work on SqliteDb and
// MapClientPath directly; the others drive a BlockRegistry through Enter, Notify, Flush and
// CloseSession. Counters are compared as differences where earlier work may have raised them.
TEST(StatementTime, AStatementThatNeverEndsIsStoppedAndFails) {
    SetStatementTimeLimit(std::chrono::milliseconds(50));
    auto db = SqliteDb::Open({});
    const auto stopped = StatementsStopped();
    // The recursion has no end condition and count(*) needs every row, so the step can never
    // return by itself.
    auto endless = db.Prepare(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
        "SELECT count(*) FROM n");
    EXPECT_THROW(endless.Step(), StoreError);
    EXPECT_EQ(StatementsStopped(), stopped + 1);
    EXPECT_NO_THROW(db.Execute("CREATE TABLE t(x); INSERT INTO t VALUES(1);"))
        << "the connection goes on";
    // The limit is not tied to db, so it is put back for the tests that follow.
    SetStatementTimeLimit(std::chrono::milliseconds(0));
}

TEST(FolderNameCache, AMisspeltNameListsALargeFolderOnceUntilItChanges) {
    TempFolder root;
    std::filesystem::create_directories(root.Path() / "Muitos");
    for (int i = 0; i < 2000; ++i)
        std::ofstream(root.Path() / "Muitos" / ("arquivo" + std::to_string(i) + ".dat"));
    FolderNames names;
    for (int i = 0; i < 100; ++i) {
        // The folder is spelt differently and the file does not exist. The result takes the
        // folder's real spelling and keeps the asked name for the missing last part.
        auto mapped = MapClientPath(root.Path(), "MUITOS\\naoexiste.dat", &names);
        ASSERT_TRUE(mapped.Ok());
        EXPECT_EQ(mapped.Path, root.Path() / "Muitos" / "naoexiste.dat");
    }
    // One listing of the office folder and one of the large folder.
    EXPECT_EQ(names.Listings(), 2u);
    std::ofstream(root.Path() / "Muitos" / "NaoExiste.dat");
    // The file was created behind the cache's back; Forget makes it list again, which adds two
    // listings.
    names.Forget(root.Path() / "Muitos" / "NaoExiste.dat");
    auto mapped = MapClientPath(root.Path(), "MUITOS\\naoexiste.dat", &names);
    EXPECT_EQ(mapped.Path, root.Path() / "Muitos" / "NaoExiste.dat") << "the new file is found";
    EXPECT_EQ(names.Listings(), 4u);
}

TEST(SessionClose, ClosingASessionVisitsOnlyItsOwnEntries) {
    TempFolder root;
    BlockRegistry registry(root.Path(), 8);
    for (int i = 0; i < 3000; ++i)
        registry.Enter(1, "T", "t.dat");
    // Four sessions with three entries each stand beside the 3000 of session 1. Closing one may
    // look at its own three only.
    for (int session = 2; session <= 5; ++session) {
        for (int i = 0; i < 3; ++i)
            registry.Enter(session, i == 0 ? "T" : "LOCK", i == 0 ? "t.dat" : "");
    }
    const auto before = registry.EntryVisits();
    registry.CloseSession(2);
    EXPECT_LE(registry.EntryVisits() - before, 3u);
    // Sessions 1, 3, 4 and 5 remain.
    EXPECT_EQ(registry.SessionsWith(*registry.Find(1, "T")->Table), 4);
}

TEST(EventLogs, OneTableKeepsItsEventsOnceHoweverManyEntriesItHas) {
    TempFolder root;
    BlockRegistry registry(root.Path(), 0);
    std::vector<int> entries;
    for (int i = 0; i < 1000; ++i)
        entries.push_back(registry.Enter(1, "T", "t.dat"));
    const auto& table = *registry.Find(1, "T")->Table;
    for (int i = 0; i < 20000; ++i)
        registry.Notify(table, {i, 0, std::string(200, 'k'), 100});
    // At most the log's 10000 events (about 2.5 MB), not one copy per entry.
    EXPECT_LE(registry.EventBytes(), EventLog::kMaxEvents * (sizeof(DataEvent) + 200));
    auto events = registry.Flush(1, entries.front());
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), EventLog::kMaxEvents) << "the oldest went first";
    // Of events 0 to 19999 the last 10000 stay, so the first one left is 10000.
    EXPECT_EQ(events->front().Handle, 10000);
    // Events stay until the slowest entry has fetched them, so every entry must flush before the
    // bytes fall to 0.
    for (int entry : entries)
        registry.Flush(1, entry);
    EXPECT_EQ(registry.EventBytes(), 0u) << "events every entry fetched are let go";
}

TEST(EventLogs, TheLogKeepsToItsByteLimit) {
    TempFolder root;
    RegistryLimits limits;
    limits.EventLogBytes = 65536;
    BlockRegistry registry(root.Path(), limits);
    int entry = registry.Enter(1, "T", "");
    const auto& table = *registry.Find(1, "T")->Table;
    // 5000 keys of 255 bytes are about 1.3 million bytes, far above the limit of 65536, so older
    // events must go.
    for (int i = 0; i < 5000; ++i)
        registry.Notify(table, {i, 0, std::string(255, 'k'), 100});
    EXPECT_LE(registry.EventBytes(), limits.EventLogBytes);
    auto events = registry.Flush(1, entry);
    ASSERT_TRUE(events);
    EXPECT_EQ(events->back().Handle, 4999) << "the newest are kept";
}

TEST(RecordFiles, ARecordFileLargerThanARecordIsNotTakenIn) {
    TempFolder root;
    BlockRegistry registry(root.Path(), 0);
    // Entering and leaving creates the table and lets it go, so the next Enter opens it afresh
    // with the record file beside it.
    registry.Leave(1, registry.Enter(1, "T", "t.dat"));
    const auto huge = root.Path() / "t.dat_REG_0000000001.kreg";
    {
        // The inner block closes the stream, so the file is complete before the table is entered.
        std::ofstream out(huge, std::ios::binary);
        out << "HANDLE=1\r\nID=1\r\nCHAVE=k\r\nDADOS=";
        // The data alone fills the limit; the lines before it push the file over.
        out << std::string(kMaxRecordFileBytes, 'd') << "\r\n";
    }
    registry.Enter(1, "T", "t.dat");
    EXPECT_EQ(registry.Find(1, "T")->Table->Count(), 0);
    EXPECT_TRUE(std::filesystem::exists(huge)) << "left as it is";
}

}  // namespace
}  // namespace kovra::server

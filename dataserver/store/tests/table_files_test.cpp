// Table files between entries: a left table waits open among the idle tables
// until its file is touched or it is the least recently left, opening and
// leaving a table leaves its folder as it was, record files written through
// the server are seen at the next entry, and older table files keep opening.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "dataclient/codec/text_lines.h"
#include "dataserver/store/beneath_root.h"
#include "dataserver/store/block_registry.h"
#include "dataserver/store/store_error.h"
#include "dataserver/store/table_warmer.h"
#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::DirectClient;
using testing::TempFolder;
namespace rq = kovra::requests;

constexpr const char* kTable = "KovraConversaID_K";
// The client's spelling, with backslashes and relative to the office root.
constexpr const char* kFile = "Kovra\\Mensagens\\KovraConversaID_K.dat";

// File names without their paths. Being a set, two listings compare equal whatever order the
// directory returns them in, and extra files such as a log count as a difference.
std::set<std::string> FolderListing(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Two sessions on one service that keeps up to 16 left tables open. The helpers wrap the file
// commands, so that tests can fetch and replace a table file just as a client would.
class TableFilesTest : public ::testing::Test {
  protected:
    IndividualFileReply File(RequestEnvelope request) {
        return a_.File(std::move(request), storage_);
    }
    std::string Download(std::string_view path) {
        auto opened = File(rq::AIOpen(path));
        EXPECT_GT(opened.Result, 0);
        std::string bytes;
        // Reads until a piece reports no bytes. Result is the number of bytes read, so a short
        // last piece is cut to it before it is added.
        for (;;) {
            auto piece = File(rq::AIRead(opened.Result, 524288));
            if (piece.Result <= 0) break;
            bytes += piece.Data.substr(0, piece.Result);
        }
        File(rq::AIClose(opened.Result));
        return bytes;
    }
    void Upload(std::string_view path, const std::string& bytes) {
        auto created = File(rq::AICreateSingle(path));
        ASSERT_GT(created.Result, 0);
        // The file may already exist with more bytes than the new content; without the truncation
        // the old tail would stay behind it.
        File(rq::AITruncate(created.Result));
        EXPECT_EQ(File(rq::AIWrite(created.Result, bytes)).Result, static_cast<int>(bytes.size()));
        EXPECT_EQ(File(rq::AIClose(created.Result)).Result, 1);
    }
    // The table stays entered when this returns; the caller gets the entry number to leave it
    // with.
    int EnterAndInsert(DirectClient& client, int records) {
        int entry = client.Enter(kTable, kFile);
        for (int i = 0; i < records; ++i)
            client.Block(rq::BCHandleNew(kTable, 1, false, true, "", "mensagem"));
        return entry;
    }

    TempFolder folder_;
    // The office is a subfolder, so that tests can put their own files beside it in folder_
    // without the server meeting them.
    std::filesystem::path root_ = folder_.Path() / "office";
    OfficeService service_{root_, 16};
    DirectClient a_{service_, 1};
    DirectClient b_{service_, 2};
    std::string storage_;
};

TEST_F(TableFilesTest, ALeftTableGivesWayToEveryFileCommandOnItsFile) {
    // The inner call runs first: enter, add three records, then leave. The service has room for
    // idle tables, so the table stays open while the commands below work on its file.
    a_.Block(rq::BCUserLeave(kTable, EnterAndInsert(a_, 3)));

    auto copyPath = folder_.Path() / "copia.dat";
    std::ofstream(copyPath, std::ios::binary) << Download(kFile);
    // Nothing but the .dat file was downloaded. Records still waiting in a separate log would be
    // missing from the copy, so a count of 3 shows they were in the main file by then.
    EXPECT_EQ(BlockTable("X", copyPath, "copia.dat").Count(), 3) << "read with every record";

    int entry = a_.Enter(kTable, kFile);
    EXPECT_EQ(a_.Block(rq::BCGetInfo(kTable)).RecordCount, 3) << "entered again, still whole";
    a_.Block(rq::BCUserLeave(kTable, entry));

    EXPECT_EQ(a_.Send(rq::AICreateSingle(kFile)).ResultCode, 0) << "a left table is no guard";
    a_.Send(rq::FileDelete(kFile));
    EXPECT_FALSE(std::filesystem::exists(root_ / "Kovra" / "Mensagens" / "KovraConversaID_K.dat"));
    // The file is gone, so entering makes a new one. Finding the three records again would mean
    // that the old open table had been handed out.
    a_.Enter(kTable, kFile);
    EXPECT_EQ(a_.Block(rq::BCGetInfo(kTable)).RecordCount, 0) << "a new table, not the old one";
}

TEST_F(TableFilesTest, ATableReplacedThroughTheFileCommandsOpensWithTheNewBytes) {
    a_.Block(rq::BCUserLeave(kTable, EnterAndInsert(a_, 2)));
    auto bigger = folder_.Path() / "maior.dat";
    {
        BlockTable source("X", bigger, "maior.dat");
        for (int i = 0; i < 5; ++i)
            source.Insert("", "outra", IdMode::Sequence, 0);
        // The checkpoint brings the records into the main file, whose bytes are all that is
        // uploaded.
        source.Checkpoint();
    }
    std::ifstream in(bigger, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Upload(kFile, bytes);
    // The old table had 2 records and the uploaded one has 5, so a table still held open from
    // before would show here.
    a_.Enter(kTable, kFile);
    EXPECT_EQ(a_.Block(rq::BCGetInfo(kTable)).RecordCount, 5);
}

TEST_F(TableFilesTest, ARecordFileWrittenThroughTheServerJoinsItsTableAtTheNextEntry) {
    const char* archive = "Kovra\\Mensagens\\Arquivadas\\KovraConversas.Dat";
    a_.Block(rq::BCUserLeave("ARQ", a_.Enter("ARQ", archive)));  // the folder is listed now
    // The file arrives after the folder was first looked at, so the next entry has to notice it.
    // It holds handle 9, matching its name, identifier 77 and a key; the archive had no records,
    // so the count of 1 below is this one.
    Upload("Kovra\\Mensagens\\Arquivadas\\KovraConversas.Dat_REG_0000000009.kreg",
           BuildBlockLines({{9, 77, "$CNV$_9", "\"arquivada\""}}));
    a_.Enter("ARQ", archive);
    auto record = a_.Block(rq::BCGetInfo("ARQ"));
    EXPECT_EQ(record.RecordCount, 1);
}

TEST(SessionEntries, OneSessionHoldsAtMostItsLimitOfEntries) {
    TempFolder folder;
    RegistryLimits limits;
    limits.IdleTables = 2;
    limits.SessionEntries = 300;
    BlockRegistry registry(folder.Path(), limits);
    std::vector<int> entries;
    // Entering the same table again counts as a new entry, so one table is enough to reach the
    // limit of 300.
    for (std::size_t n = 0; n < limits.SessionEntries; ++n)
        entries.push_back(registry.Enter(1, "T", ""));
    EXPECT_THROW(registry.Enter(1, "T", ""), StoreError);
    EXPECT_THROW(registry.Enter(1, "U", "u.dat"), StoreError);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "u.dat")) << "refused before opening";
    EXPECT_GT(registry.Enter(2, "T", ""), 0) << "other sessions are not limited by it";
    // Leaving one entry brings the session to 299, and entering U makes it 300 again, so the next
    // attempt is refused.
    ASSERT_TRUE(registry.Leave(1, entries.back()));
    EXPECT_GT(registry.Enter(1, "U", "u.dat"), 0) << "an entry left makes room";
    EXPECT_THROW(registry.Enter(1, "T", ""), StoreError);
    registry.CloseSession(1);
    EXPECT_GT(registry.Enter(1, "T", ""), 0) << "a session's entries end with it";
}

TEST(IdleTables, TheLeastRecentlyLeftIsClosedFirstAndAnEntryTakesItBack) {
    TempFolder folder;
    BlockRegistry registry(folder.Path(), 2);
    auto path = [&](int n) { return folder.Path() / ("t" + std::to_string(n) + ".dat"); };
    auto file = [](int n) { return "t" + std::to_string(n) + ".dat"; };
    // Three tables are left in turn with room for two, so T1, left first, is closed. OpenTableAt
    // answers null for a table that is not open.
    for (int n = 1; n <= 3; ++n)
        registry.Leave(1, registry.Enter(1, "T" + std::to_string(n), file(n)));
    EXPECT_EQ(registry.OpenTableAt(path(1)), nullptr);
    EXPECT_NE(registry.OpenTableAt(path(2)), nullptr);
    EXPECT_NE(registry.OpenTableAt(path(3)), nullptr);

    // Entering T2 leaves T3 as the one idle table. T4 fills the second place, and T5 then pushes
    // out T3, the least recently left, while T2 is in use and not counted.
    int entry = registry.Enter(1, "T2", file(2));  // back in use: not idle
    registry.Leave(1, registry.Enter(1, "T4", file(4)));
    registry.Leave(1, registry.Enter(1, "T5", file(5)));
    EXPECT_NE(registry.OpenTableAt(path(2)), nullptr) << "an entered table is never closed";
    EXPECT_EQ(registry.OpenTableAt(path(3)), nullptr);
    // T2 joins T4 and T5 as the most recently left, which makes three idle tables, so T4 is
    // closed.
    registry.Leave(1, entry);
    EXPECT_EQ(registry.OpenTableAt(path(4)), nullptr) << "two idle tables at most";

    // With room for none, a table is closed as soon as its last entry is left.
    BlockRegistry none(folder.Path(), 0);
    none.Leave(1, none.Enter(1, "T1", file(1)));
    EXPECT_EQ(none.OpenTableAt(path(1)), nullptr);
}

TEST(IdleTables, EnteringAndLeavingLeavesTheTablesFolderAsItWas) {
    // With 0 the table is closed and opened again in each round; with 4 it waits open. The folder
    // must stay unchanged either way.
    for (std::size_t idle : {std::size_t{0}, std::size_t{4}}) {
        SCOPED_TRACE(idle);
        TempFolder root;
        BlockRegistry registry(root.Path(), idle);
        int entry = registry.Enter(1, kTable, kFile);
        registry.Find(1, kTable)->Table->Insert("", "mensagem", IdMode::Sequence, 0);
        registry.Leave(1, entry);
        const auto folder = root.Path() / "Kovra" / "Mensagens";
        const auto listing = FolderListing(folder);
        // A folder's time moves when a file in it is created or deleted. The pause keeps later
        // changes from falling on the same timestamp, so even a file that came and went between
        // the two listings is noticed.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto changed = std::filesystem::last_write_time(folder);

        for (int i = 0; i < 3; ++i) {
            // Two sessions share the table, and the first to leave must not close it for the
            // second.
            int first = registry.Enter(1, kTable, kFile);
            int second = registry.Enter(2, kTable, kFile);
            EXPECT_EQ(registry.Find(2, kTable)->Table->Count(), 1);
            registry.Leave(1, first);
            registry.Leave(2, second);
        }
        EXPECT_EQ(FolderListing(folder), listing);
        EXPECT_EQ(std::filesystem::last_write_time(folder), changed);
    }
}

void WaitForOpeningAhead(const OfficeService& service) {
    // Polls up to 5000 times with a pause of a millisecond, so a server that never finishes fails
    // the test after some seconds instead of hanging it.
    for (int i = 0; i < 5000 && !service.OpeningAheadFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(service.OpeningAheadFinished());
}

// A restarted server opens the office's tables ahead; the first client then
// finds its table open, under its own names, with every record.
TEST(TablesOpenedAhead, ARestartedServerHasItsTablesOpenBeforeTheFirstClient) {
    TempFolder folder;
    const auto root = folder.Path() / "office";
    {
        // The inner scope ends the client and then the service, which stands for the server
        // stopping before the restart.
        OfficeService first(root, 16);
        DirectClient client(first, 1);
        // Both files are used under one table name, the first left before the second is entered.
        // What is opened ahead is therefore counted by file, giving 2.
        for (const char* file : {kFile, "Kovra\\Mensagens\\KovraConversas.Dat"}) {
            int entry = client.Enter(kTable, file);
            client.Block(rq::BCHandleNew(kTable, 1, false, true, "", "mensagem"));
            client.Block(rq::BCUserLeave(kTable, entry));
        }
    }
    OfficeService again(root, 16);
    WaitForOpeningAhead(again);
    EXPECT_EQ(again.TablesOpenedAhead(), 2u);
    DirectClient client(again, 1);
    client.Enter(kTable, kFile);
    EXPECT_EQ(client.Block(rq::BCGetInfo(kTable)).RecordCount, 1);
    EXPECT_EQ(client.Block(rq::BCFileName(kTable, 0)).Body, kFile) << "named by its first client";

    OfficeService none(root, 0);
    WaitForOpeningAhead(none);
    EXPECT_EQ(none.TablesOpenedAhead(), 0u) << "no idle tables: nothing opened ahead";
}

// Only the server's own tables are opened ahead, and nothing is written to
// any other file.
TEST(TablesOpenedAhead, OnlyTheServersOwnTablesWhileTheIdleTablesHaveRoom) {
    TempFolder folder;
    const auto& root = folder.Path();
    // Creates a table with one record and closes it on return. The calls below run in the order a,
    // b, c, which makes c.dat the most recently written.
    auto tableAt = [&](const std::string& name) {
        BlockTable table("T", root / name, name);
        table.Insert("", "um", IdMode::Sequence, 0);
    };
    tableAt("a.dat");
    tableAt("b.dat");
    tableAt("c.dat");
    std::ofstream(root / "vazio.dat");  // an empty file beside a log file
    std::ofstream(root / "vazio.dat-wal");
    sqlite3* db = nullptr;  // somebody else's database
    ASSERT_EQ(sqlite3_open((root / "outro.dat").c_str(), &db), SQLITE_OK);
    // The foreign database also uses a write-ahead log, so its files look like a table's from
    // outside; only its content tells them apart.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); PRAGMA wal_checkpoint", nullptr,
                 nullptr, nullptr);
    std::ofstream(root / "outro.dat-wal", std::ios::app);
    sqlite3_close(db);
    // SQLite normally deletes the log when the last connection closes, so an empty one is put back
    // beside the file.
    std::ofstream(root / "outro.dat-wal", std::ios::app);
    const auto foreignSize = std::filesystem::file_size(root / "outro.dat");

    BlockRegistry registry(root, 2);
    int kept = 0;
    // Files are offered newest first. Those that are not tables must not use up one of the two
    // places, so c.dat and b.dat are kept and a.dat finds no room.
    for (const auto& file : TableFilesByRecentWrite(root))
        kept += registry.OpenAhead(file) ? 1 : 0;
    EXPECT_EQ(kept, 2) << "as many as the idle tables hold";
    EXPECT_EQ(std::filesystem::file_size(root / "vazio.dat"), 0u);
    EXPECT_EQ(std::filesystem::file_size(root / "outro.dat"), foreignSize);
    EXPECT_FALSE(registry.OpenAhead(root / "outro.dat"));
    EXPECT_NE(registry.OpenTableAt(root / "c.dat"), nullptr) << "the newest first";
    EXPECT_EQ(registry.OpenTableAt(root / "a.dat"), nullptr);

    // This registry has four free places, so the refusal comes from the announced writer and not
    // from a lack of room. The writer is named by the file's identity, not by its path.
    BlockRegistry writing(root, 4);
    writing.WriterOpened("FILE:" + FileIdentityAt(root / "a.dat").value());
    EXPECT_FALSE(writing.OpenAhead(root / "a.dat")) << "a file being written stays closed";
}

TEST(TablesOpenedAhead, TableFilesAreFoundNewestFirstNeverThroughALinkNorInTheServersFolder) {
    TempFolder folder;
    const auto& root = folder.Path();
    // Gives the file and its log the same time in the past, so the expected order rests on these
    // ages and not on the order in which the files are made.
    auto touch = [](const std::filesystem::path& file, int secondsAgo) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "x";
        std::ofstream(file.string() + "-wal");
        const auto when =
            std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo);
        std::filesystem::last_write_time(file, when);
        std::filesystem::last_write_time(file.string() + "-wal", when);
    };
    touch(root / "velha.dat", 300);
    touch(root / "pasta" / "nova.dat", 10);
    touch(root / "meio.dat", 100);
    // At one second old, this file and the linked ones below are newer than any expected file; if
    // one were let through, it would come first in the list.
    touch(root / ".server" / "office.sqlite", 1);
    TempFolder outside;
    touch(outside.Path() / "fora.dat", 1);
    // One link leads to a folder and one to a file, because a walk through the tree meets them in
    // different ways. Both targets lie outside the root.
    std::filesystem::create_directory_symlink(outside.Path(), root / "atalho");
    std::filesystem::create_symlink(outside.Path() / "fora.dat", root / "ligada.dat");
    std::ofstream((root / "ligada.dat-wal").string());

    std::vector<std::filesystem::path> expected{root / "pasta" / "nova.dat", root / "meio.dat",
                                                root / "velha.dat"};
    EXPECT_EQ(TableFilesByRecentWrite(root), expected);
}

TEST(TableSchema, AFileWithoutTheSchemaVersionOpensWithItsRecords) {
    TempFolder folder;
    auto path = folder.Path() / "antiga.dat";
    {
        BlockTable table("T", path, "antiga.dat");
        table.Insert("a", "um", IdMode::Sequence, 0);
        table.Insert("b", "dois", IdMode::Sequence, 0);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // SQLite reports user_version 0 for a file where it was never set, so this turns the table
    // into one without a recorded schema version. The table was closed by the scope above before
    // the file is changed from outside.
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version=0", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    BlockTable again("T", path, "antiga.dat");
    EXPECT_EQ(again.Count(), 2);
    EXPECT_EQ(again.ByKey("b", false)->Data, "dois");
    // Reading the old records is not enough: the reopened table must also accept new ones.
    EXPECT_TRUE(again.Insert("c", "tres", IdMode::Sequence, 0).Inserted());
}

}  // namespace
}  // namespace kovra::server

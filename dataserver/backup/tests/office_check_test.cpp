/*
 * Runs CheckOffice against copies of one demo office, first whole and then damaged in one way per
 * case, and compares the fault and repair lines it returns. The suite builds the model office
 * once; a case copies it into its own temporary folder, so damage cannot reach the model or
 * another case. A damaged copy is checked twice without repair, then with repair, and a mended one
 * is checked once more. The order matters, since the repairing pass may change the copy that the
 * earlier passes have to see as it was damaged.
 */
#include "dataserver/backup/office_check.h"

#include <sqlite3.h>

#include <functional>

#include "dataserver/backup/office_access.h"
#include "dataserver/backup/tests/backup_test_support.h"
#include "dataserver/store/record_files.h"

namespace kovra::server {
namespace {

namespace fs = std::filesystem;
using testing::FilesEndingWith;
using testing::TempFolder;
using testing::WriteBytes;

// An empty list gives an empty string, so comparing the result with "" both asserts that there are
// no faults and prints the unexpected ones when the assertion fails.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The access object lives for one call, so consecutive checks of an office share no state through
// it.
CheckResult Check(const fs::path& office, bool repair = false) {
    StoppedOffice access(office);
    return CheckOffice(office, access, repair);
}

// One conversation of the demo office that has an attachment: its messages
// table and its key.
struct DemoConversation {
    fs::path Messages;
    // Composed from the key, not searched for, so nothing here asserts that the file exists.
    fs::path Readings;
    fs::path Attachment;
    std::string Key;
};

// Works back from an attachment's name. The prefix has 16 characters, so in
// KovraConversaID_ABCMSG000001ANX000001.dat the last "MSG" stands at 19 and the key is the 19 - 16
// = 3 characters "ABC". Searching from the end keeps a key whole even if it contains "MSG" itself.
DemoConversation FindConversation(const fs::path& office) {
    const auto attachments = FilesEndingWith(office, "ANX000001.dat");
    EXPECT_FALSE(attachments.empty());
    // The expectation above does not stop the function, and ASSERT cannot be used in one that
    // returns a value; at() throws on an empty list where [] would be undefined.
    const auto name = attachments.at(0).filename().string();
    const std::string prefix = "KovraConversaID_";
    DemoConversation found;
    found.Attachment = attachments[0];
    found.Key = name.substr(prefix.size(), name.rfind("MSG") - prefix.size());
    for (const auto& table : FilesEndingWith(office, found.Key + ".dat")) {
        // The search goes by ending, so for the key 12 it would also return a table whose key is
        // 312. Only the full name settles which one is meant.
        if (table.filename().string() == prefix + found.Key + ".dat") found.Messages = table;
    }
    EXPECT_FALSE(found.Messages.empty()) << found.Key;
    found.Readings = found.Messages.parent_path() / (prefix + found.Key + "HV.dat");
    return found;
}

// Creates the file if it does not exist, which the case with another schema relies on.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Takes one entry out of the table's index of identifiers, leaving its rows:
// the index is opened as a table of its own (SQLite's imposter tables).
void DropIndexEntry(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The log file stays beside the table, as the server keeps it.
    int keep = 1;
    // Without this, SQLite deletes the -wal file when the last connection to the database closes.
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    sqlite3_stmt* root = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name='kovra_records_id'", -1,
                       &root, nullptr);
    // If the index does not exist there is no row, and the test stops before a page number is read
    // from nothing.
    ASSERT_EQ(sqlite3_step(root), SQLITE_ROW);
    const int page = sqlite3_column_int(root, 0);
    sqlite3_finalize(root);
    // From here a CREATE TABLE allocates no page of its own but is laid over the B-tree that
    // starts at the given page.
    sqlite3_test_control(SQLITE_TESTCTRL_IMPOSTER, db, "main", 1, page);
    // The declaration has to match the index's own layout: its columns in order, all in the key,
    // and no rowid, as index entries are stored.
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE imposter(id, handle, PRIMARY KEY(id, handle))"
                           " WITHOUT ROWID",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    // Ends imposter mode. Passing page 0 keeps the schema loaded, so the imposter table can still
    // be named in the delete below.
    sqlite3_test_control(SQLITE_TESTCTRL_IMPOSTER, db, "main", 0, 0);
    // The delete goes to the index's B-tree alone. The real table keeps its row, which leaves one
    // row without an index entry.
    EXPECT_EQ(
        sqlite3_exec(
            db,
            "DELETE FROM imposter WHERE (id, handle) IN (SELECT id, handle FROM imposter LIMIT 1)",
            nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The demo office is made once and copied for each case.
class OfficeCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        model_ = new TempFolder;
        testing::MakeDemoOffice(model_->Path());
    }
    static void TearDownTestSuite() {
        delete model_;
        model_ = nullptr;
    }
    // The copy lies inside the caller's folder, so that folder has to outlive every use of the
    // returned path.
    static fs::path FreshOffice(const TempFolder& temp) {
        const auto office = temp.Path() / "office";
        fs::copy(model_->Path() / "office", office, fs::copy_options::recursive);
        return office;
    }
    // Static because GoogleTest makes a new fixture object for each test.
    static TempFolder* model_;
};

TempFolder* OfficeCheck::model_ = nullptr;

// The baseline for the damaged cases: a fault reported there can be put down to the damage only if
// the untouched office reports none.
TEST_F(OfficeCheck, FindsNothingWrongInAWholeOffice) {
    TempFolder temp;
    const auto office = FreshOffice(temp);
    const auto result = Check(office);
    EXPECT_EQ(Joined(result.Faults), "");
    EXPECT_TRUE(result.Repairs.empty());
}

struct Damage {
    const char* Name;
    // Changes the copied office in place, after the conversation's paths have been found.
    std::function<void(const fs::path& office, const DemoConversation& c)> Do;
    const char* Fault;  // a part of the fault line the check reports
    bool Repairable;    // --repair mends it, and the office then checks whole
};

TEST_F(OfficeCheck, ReportsEachFaultOfADamagedOffice) {
    const Damage damages[] = {
        {"messages table deleted",
         [](const fs::path&, const DemoConversation& c) { fs::remove(c.Messages); },
         "its messages table", false},
        {"readings table deleted",
         [](const fs::path&, const DemoConversation& c) { fs::remove(c.Readings); },
         "its readings table", true},
        {"attachment of a message that does not exist",
         [](const fs::path&, const DemoConversation& c) {
             // The key is a real one and only the message number is unused, which sets this case
             // apart from the next, where the conversation itself is unknown.
             WriteBytes(c.Attachment.parent_path() /
                            ("KovraConversaID_" + c.Key + "MSG000999ANX000001.dat"),
                        "orphan");
         },
         "an attachment of no message", false},
        {"attachment of a conversation that does not exist",
         [](const fs::path&, const DemoConversation& c) {
             WriteBytes(c.Attachment.parent_path() / "KovraConversaID_NOSUCHMSG000001ANX000001.dat",
                        "orphan");
         },
         "whose conversation has no messages table", false},
        {"a database of another schema in place of a table",
         [](const fs::path&, const DemoConversation& c) {
             // Removed first, because opening the existing table would add the foreign schema to
             // it instead of replacing it.
             fs::remove(c.Readings);
             RunSql(c.Readings, "CREATE TABLE other(x); INSERT INTO other VALUES(1);");
         },
         "not a table of the server", false},
        {"a record file over the limit",
         [](const fs::path&, const DemoConversation& c) {
             // One byte past the limit, the smallest size that has to be reported.
             WriteBytes(c.Messages.parent_path() / kExportFolder / "KovraConversas.Dat_REG_7.kreg",
                        std::string(kMaxRecordFileBytes + 1, 'x'));
         },
         "a record file over", false},
        {"a link in the office",
         [](const fs::path& office, const DemoConversation&) {
             fs::create_symlink("/etc/hostname", office / "Kovra" / "link.dat");
         },
         "a link or a special file", false},
        {"a table with a damaged page",
         [](const fs::path&, const DemoConversation& c) {
             // The second page's header: its kind of page and count of cells.
             testing::FlipByte(c.Messages, 4096);
             // In a B-tree page header the cell count fills bytes 3 and 4, high byte first, so
             // 4096 + 3 = 4099 changes its high byte.
             testing::FlipByte(c.Messages, 4099);
         },
         "KovraConversaID_", false},
        {"an index missing an entry",
         [](const fs::path&, const DemoConversation& c) { DropIndexEntry(c.Messages); },
         "missing from index", true},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.Name);
        TempFolder temp;
        const auto office = FreshOffice(temp);
        // Must come before the damage, which may delete the very files this looks for.
        const auto conversation = FindConversation(office);
        damage.Do(office, conversation);
        const auto before = Check(office);
        EXPECT_NE(Joined(before.Faults).find(damage.Fault), std::string::npos)
            << Joined(before.Faults);
        // Without --repair nothing changes.
        EXPECT_EQ(Joined(Check(office).Faults), Joined(before.Faults));
        // The faults of a repairing run are those left after the repairs, so a mended office
        // returns its repairs and no faults.
        const auto repaired = Check(office, true);
        if (damage.Repairable) {
            EXPECT_FALSE(repaired.Repairs.empty());
            EXPECT_EQ(Joined(repaired.Faults), "");
            // A separate check shows that the repair reached the disk and not just the result.
            EXPECT_EQ(Joined(Check(office).Faults), "");
        } else {
            // What cannot be mended must be left alone and still be reported, even when repair was
            // asked for.
            EXPECT_TRUE(repaired.Repairs.empty()) << Joined(repaired.Repairs);
            EXPECT_NE(Joined(repaired.Faults).find(damage.Fault), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kovra::server

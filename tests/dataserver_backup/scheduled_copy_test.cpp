// The scheduled copy (the server package's kovra-dataserver-backup) with the
// real restic against a repository in a temporary folder: snapshots kept to
// the setting, copies kept to the same number in restic, a copy restored from
// restic verifies and restores, and a failure of restic leaves the copies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "tests/dataserver_backup/backup_test_files.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {
namespace {

namespace fs = std::filesystem;

// Drives the backup script through the shell with its settings given as environment variables,
// then counts what is left in the snapshot folder and in the restic repository. SetUp prepares a
// password file and an empty repository for each test, and the tests are skipped where restic is
// not installed. RunCopy can override a setting for a single run, which is how failures are
// provoked while the counting helpers keep using the right settings. Runs in a test are spaced by
// more than a second because snapshot names carry the second.
bool ResticInstalled() {
    return std::system("restic version >/dev/null 2>&1") == 0;
}

// Gives the exit code of the command, or -1 when it was ended by a signal, so that such an end is
// not taken for success.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts finished snapshots: office-1 counts, office-1.partial does not. The folder must exist,
// since the iterator throws otherwise.
int Snapshots(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (entry.is_directory() && name.starts_with("office-") && !name.ends_with(".partial")) {
            ++count;
        }
    }
    return count;
}

class ScheduledCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!ResticInstalled()) {
            GTEST_SKIP() << "restic is not installed (scripts/setup installs it): the scheduled "
                            "copy to restic is not tested";
        }
        WriteBytes(temp_.Path() / "password", "senha do repositorio\n");
        // These become assignments in front of a shell command. The values are not quoted, so the
        // temporary paths must not contain spaces.
        environment_ = "KOVRA_OFFICE=" + server_.OfficeDir().string() +
                       " KOVRA_SNAPSHOT_DIR=" + (temp_.Path() / "snapshots").string() +
                       " KOVRA_SNAPSHOT_KEEP=2" +
                       " KOVRA_DATASERVER_PROGRAM=" + DataServerProgramPath() +
                       " RESTIC_CACHE_DIR=" + (temp_.Path() / "cache").string() +
                       " RESTIC_REPOSITORY=" + (temp_.Path() / "repository").string() +
                       " RESTIC_PASSWORD_FILE=" + (temp_.Path() / "password").string();
        ASSERT_EQ(Shell(environment_ + " restic init --quiet >/dev/null"), 0);
        environment_ += " KOVRA_RESTIC_REPOSITORY=" + (temp_.Path() / "repository").string() +
                        " KOVRA_RESTIC_PASSWORD_FILE=" + (temp_.Path() / "password").string();
    }

    // The extra assignments come after the common ones, and the shell lets the last assignment to
    // a name win, so they replace a setting for this run alone. Error output is appended, so the
    // journal keeps the messages of earlier runs.
    int RunCopy(const std::string& extra = "") {
        return Shell(environment_ + " " + extra + " " KOVRA_BACKUP_SCRIPT " 2>>" +
                     (temp_.Path() / "journal").string());
    }

    // Counts the short_id fields in the JSON list, one for each snapshot; an empty list gives 0.
    int ResticSnapshots() {
        const auto list = temp_.Path() / "list";
        Shell(environment_ + " restic snapshots --json > " + list.string());
        int count = 0;
        const auto text = ReadBytes(list);
        for (std::size_t at = text.find("\"short_id\""); at != std::string::npos;
             at = text.find("\"short_id\"", at + 1))
            ++count;
        return count;
    }

    TempFolder temp_;
    DataServerProcess server_{{.Demo = true, .ExtraSettings = {}, .Tls = false, .Office = {}}};
    std::string environment_;
};

TEST_F(ScheduledCopyTest, KeepsTheLastCopiesHereAndInResticAndRestoresFromRestic) {
    for (int run = 0; run < 3; ++run) {
        // Snapshot names carry the second they were taken.
        if (run > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        ASSERT_EQ(RunCopy(), 0) << ReadBytes(temp_.Path() / "journal");
    }
    // Three runs with a setting of 2 leave two copies in both places, so the oldest was dropped
    // from each.
    EXPECT_EQ(Snapshots(temp_.Path() / "snapshots"), 2);
    EXPECT_EQ(ResticSnapshots(), 2);

    const auto fromRestic = temp_.Path() / "from-restic";
    ASSERT_EQ(
        Shell(environment_ + " restic restore latest --quiet --target " + fromRestic.string()), 0);
    // Verified at the target folder itself, so the copy must come back at the top of it and not
    // beneath the path it was saved from.
    EXPECT_EQ(RunDataServerProgram({"verify", fromRestic.string()}).ExitCode, 0);
    const auto restored = temp_.Path() / "restored";
    auto restore = RunDataServerProgram({"restore", fromRestic.string(), restored.string()});
    ASSERT_EQ(restore.ExitCode, 0) << restore.Err;
    EXPECT_EQ(ReadBytes(restored / "dataserver.ini"),
              ReadBytes(server_.OfficeDir() / "dataserver.ini"));
}

TEST_F(ScheduledCopyTest, AFailureIsToldAndLeavesThePreviousCopies) {
    ASSERT_EQ(RunCopy(), 0) << ReadBytes(temp_.Path() / "journal");
    WriteBytes(temp_.Path() / "wrong", "outra senha\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The snapshot is taken with the right office; the step that fails is the one using the wrong
    // restic password.
    EXPECT_NE(RunCopy("KOVRA_RESTIC_PASSWORD_FILE=" + (temp_.Path() / "wrong").string()), 0);
    EXPECT_NE(ReadBytes(temp_.Path() / "journal").find("restic backup"), std::string::npos)
        << ReadBytes(temp_.Path() / "journal");
    EXPECT_EQ(ResticSnapshots(), 1);

    // A snapshot that cannot be taken removes nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_NE(RunCopy("KOVRA_OFFICE=" + (temp_.Path() / "no-office").string()), 0);
    // One from the first run and one from the run in which restic failed: the local snapshot stays
    // even though it was not copied, and the run without an office adds and removes none.
    EXPECT_EQ(Snapshots(temp_.Path() / "snapshots"), 2);
    EXPECT_EQ(ResticSnapshots(), 1);
}

}  // namespace
}  // namespace kovra::testing_support

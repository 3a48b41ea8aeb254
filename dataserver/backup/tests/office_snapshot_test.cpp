/*
 * Takes a snapshot of a demo office, then verifies, damages, replaces and restores it. Before each
 * test SetUp copies the shared model office and snapshots the copy, so a test starts with an
 * office and a matching snapshot that it may change freely. Taking and restoring return an error
 * text that is empty on success, while verifying returns a list of fault lines that is empty when
 * the snapshot is whole. Tests that damage a snapshot change files below its office folder or its
 * manifest and then look for the matching fault.
 */
#include "dataserver/backup/office_snapshot.h"

#include <sys/stat.h>

#include "dataserver/backup/office_access.h"
#include "dataserver/backup/snapshot_restore.h"
#include "dataserver/backup/snapshot_verify.h"
#include "dataserver/backup/tests/backup_test_support.h"

namespace kovra::server {
namespace {

namespace fs = std::filesystem;
using testing::FilesEndingWith;
using testing::FlipByte;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

std::string Snapshot(const fs::path& office, const fs::path& dest) {
    StoppedOffice access(office);
    SnapshotOptions options;
    options.ServerVersion = "20210221.00";
    return TakeSnapshot(office, dest, access, options);
}

// Every fault line, for messages.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The part has to lie within a single line; an empty list gives false.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

class OfficeSnapshotTest : public ::testing::Test {
  protected:
    // The demo office is made once and copied for each test.
    static void SetUpTestSuite() {
        model_ = new TempFolder;
        testing::MakeDemoOffice(model_->Path());
    }
    static void TearDownTestSuite() {
        delete model_;
        model_ = nullptr;
    }

    // A fatal failure in here makes GoogleTest skip the test's body, so the tests can rely on the
    // snapshot being there.
    void SetUp() override {
        office_ = temp_.Path() / "office";
        fs::copy(model_->Path() / "office", office_, fs::copy_options::recursive);
        dest_ = temp_.Path() / "snapshots" / "office-1";
        // Only the parent is made: a snapshot refuses a destination that already exists.
        fs::create_directories(dest_.parent_path());
        ASSERT_EQ(Snapshot(office_, dest_), "");
    }

    // Maps a file of the office to its copy: office/Kovra/a.dat becomes
    // snapshots/office-1/office/Kovra/a.dat. The path given must lie inside office_.
    fs::path SnapshotFile(const fs::path& officeFile) const {
        return dest_ / "office" / fs::relative(officeFile, office_);
    }

    static TempFolder* model_;
    TempFolder temp_;
    fs::path office_;
    fs::path dest_;
};

TempFolder* OfficeSnapshotTest::model_ = nullptr;

TEST_F(OfficeSnapshotTest, HoldsEveryTableAndFileAndVerifies) {
    EXPECT_EQ(Joined(VerifySnapshot(dest_)), "");
    // The snapshot is built in a folder beside its destination, and none of it may remain after
    // success.
    EXPECT_FALSE(fs::exists(PartialFolder(dest_)));
    // Owner-only: it holds the office's key and access token.
    struct stat info {};
    ASSERT_EQ(::stat(dest_.c_str(), &info), 0);
    // The mask 077 keeps the bits of group and others: 0700 gives 0, while 0750 would give 050 and
    // fail.
    EXPECT_EQ(info.st_mode & 077, 0u);
    for (const auto& item : ListOffice(office_).Items) {
        const auto copy = dest_ / "office" / item.Relative;
        ASSERT_TRUE(fs::exists(copy)) << item.Relative;
        // Only plain files are compared byte for byte. A table's copy takes in its side files, so
        // its bytes may rightly differ from the original's.
        if (item.What == OfficeItem::Kind::File) {
            EXPECT_EQ(ReadBytes(copy), ReadBytes(item.Path)) << item.Relative;
        }
    }
    EXPECT_TRUE(fs::exists(dest_ / "office" / ".server" / "office.sqlite"));
    // The tables' side files are part of their tables, not copied beside them.
    EXPECT_TRUE(FilesEndingWith(dest_ / "office", "-wal").empty());
}

TEST_F(OfficeSnapshotTest, VerifyFindsAFlippedByteInATableAndInADocument) {
    const auto tables = FilesEndingWith(office_, "HV.dat");
    ASSERT_FALSE(tables.empty());
    const auto documents = FilesEndingWith(office_, "ANX000001.dat");
    ASSERT_FALSE(documents.empty());
    // A table and a document go through the same steps, as the digest has to cover both kinds.
    for (const auto& [file, offset] :
         {std::pair{SnapshotFile(tables[0]), -100L}, std::pair{SnapshotFile(documents[0]), 0L}}) {
        const auto before = ReadBytes(file);
        FlipByte(file, offset);
        const auto faults = VerifySnapshot(dest_);
        // Faults name a file relative to the snapshot's office folder, with forward slashes.
        EXPECT_TRUE(AnyContains(faults, fs::relative(file, dest_ / "office").generic_string() +
                                            ": its SHA-256 differs"))
            << Joined(faults);
        // Putting the old bytes back keeps the first file's fault out of the second round, and the
        // whole verification that follows shows that the flipped byte was the only cause.
        WriteBytes(file, before);
        EXPECT_EQ(Joined(VerifySnapshot(dest_)), "");
    }
}

TEST_F(OfficeSnapshotTest, VerifyFindsMissingAndUnlistedFilesAndACutManifest) {
    const auto documents = FilesEndingWith(office_, "ANX000001.dat");
    ASSERT_FALSE(documents.empty());
    fs::remove(SnapshotFile(documents[0]));
    // Both changes are made before one verification, so it has to go on after the first fault it
    // finds.
    WriteBytes(dest_ / "office" / "Kovra" / "planted.dat", "x");
    auto faults = VerifySnapshot(dest_);
    EXPECT_TRUE(AnyContains(faults, "missing file")) << Joined(faults);
    EXPECT_TRUE(AnyContains(faults, "Kovra/planted.dat: not in the manifest")) << Joined(faults);

    auto manifest = ReadBytes(dest_ / "manifest");
    WriteBytes(dest_ / "manifest", manifest.substr(0, manifest.size() / 2));
    faults = VerifySnapshot(dest_);
    // The missing and the planted file are still there, yet one fault is expected: without a whole
    // manifest there is no list to compare the files with.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(AnyContains(faults, "manifest")) << Joined(faults);
}

TEST_F(OfficeSnapshotTest, RefusesAnExistingFolderAndOneInsideTheOffice) {
    // SetUp has already made this destination.
    EXPECT_NE(Snapshot(office_, dest_).find("exists"), std::string::npos);
    EXPECT_NE(Snapshot(office_, office_ / "Kovra" / "copy").find("inside the office"),
              std::string::npos);
    // The refusal has to come before anything is created, or the office itself would be changed.
    EXPECT_FALSE(fs::exists(office_ / "Kovra" / "copy"));
}

// What a killed snapshot left beside its folder is no obstacle to the next.
TEST_F(OfficeSnapshotTest, ReplacesWhatAKilledSnapshotLeft) {
    const auto next = temp_.Path() / "snapshots" / "office-2";
    // Stands in for an interrupted run by leaving a file where the next snapshot will be built.
    WriteBytes(PartialFolder(next) / "office" / "half.dat", "half");
    ASSERT_EQ(Snapshot(office_, next), "");
    EXPECT_FALSE(fs::exists(PartialFolder(next)));
    // Verification reports files the manifest does not list, so a leftover half.dat would show up
    // here.
    EXPECT_EQ(Joined(VerifySnapshot(next)), "");
}

TEST_F(OfficeSnapshotTest, RestoresIntoAnEmptyFolderOnly) {
    const auto full = temp_.Path() / "full";
    WriteBytes(full / "something", "x");
    EXPECT_NE(RestoreSnapshot(dest_, full).find("not empty"), std::string::npos);
    // A refused restore leaves the folder's contents as they were.
    EXPECT_EQ(ReadBytes(full / "something"), "x");

    const auto restored = temp_.Path() / "restored";
    ASSERT_EQ(RestoreSnapshot(dest_, restored), "");
    for (const auto& item : ListOffice(office_).Items) {
        // Restored items lie directly under the target, without the office level that the snapshot
        // has.
        const auto copy = restored / item.Relative;
        ASSERT_TRUE(fs::exists(copy)) << item.Relative;
        struct stat original {
        }, back{};
        ::lstat(item.Path.c_str(), &original);
        ::lstat(copy.c_str(), &back);
        // Compares the permission bits alone; the mask leaves out the file type and the special
        // bits.
        EXPECT_EQ(original.st_mode & 0777, back.st_mode & 0777) << item.Relative;
        if (item.What == OfficeItem::Kind::File) {
            EXPECT_EQ(ReadBytes(copy), ReadBytes(item.Path)) << item.Relative;
        }
    }
    // A snapshot of the restored office verifies too.
    const auto again = temp_.Path() / "snapshots" / "office-again";
    // Goes beyond comparing files: the restored folder has to work as an office that can be
    // snapshotted in turn.
    ASSERT_EQ(Snapshot(restored, again), "");
    EXPECT_EQ(Joined(VerifySnapshot(again)), "");
}

TEST_F(OfficeSnapshotTest, RestoresNothingFromASnapshotThatDoesNotVerify) {
    const auto documents = FilesEndingWith(office_, "ANX000001.dat");
    ASSERT_FALSE(documents.empty());
    FlipByte(SnapshotFile(documents[0]), 0);
    const auto restored = temp_.Path() / "restored";
    EXPECT_NE(RestoreSnapshot(dest_, restored).find("does not verify"), std::string::npos);
    // The snapshot is verified before the target is created, so a single changed byte leaves no
    // partly restored office behind.
    EXPECT_FALSE(fs::exists(restored));
}

}  // namespace
}  // namespace kovra::server

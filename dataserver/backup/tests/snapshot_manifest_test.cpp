/*
 * Checks the manifest's text form in both directions: a sample survives being formatted and parsed
 * again, and a table of cut, altered or escaping texts is refused with an error.
 */
#include "dataserver/backup/snapshot_manifest.h"

#include <gtest/gtest.h>

namespace kovra::server {
namespace {

// As long as a SHA-256 in hexadecimal: 32 bytes, 64 digits. The parentheses matter, since braces
// would make a string of two characters.
const std::string kDigest(64, 'a');

// Holds one entry of each kind used here. A folder has no contents, so its size is 0 and its
// digest empty.
Manifest Sample() {
    Manifest manifest;
    manifest.ServerVersion = "20210221.00";
    manifest.Taken = "2026-12-18T02:30:00Z";
    manifest.Entries.push_back({ManifestEntry::Kind::Folder, "Kovra/Anexos", 0755, 0, ""});
    manifest.Entries.push_back(
        {ManifestEntry::Kind::Table, "Kovra/Mensagens/KovraConversas.Dat", 0644, 8192, kDigest});
    manifest.Entries.push_back(
        {ManifestEntry::Kind::File, "Kovra/Anexos/nota fiscal 1.pdf", 0600, 12, kDigest});
    return manifest;
}

TEST(SnapshotManifest, ReadsBackWhatItWrites) {
    auto text = FormatManifest(Sample());
    Manifest read;
    std::string error;
    ASSERT_TRUE(ParseManifest(text, read, error)) << error;
    EXPECT_EQ(read.ServerVersion, "20210221.00");
    EXPECT_EQ(read.Taken, "2026-12-18T02:30:00Z");
    // Stops the test here if entries are missing, before they are read by index.
    ASSERT_EQ(read.Entries.size(), 3u);
    EXPECT_EQ(read.Entries[0].What, ManifestEntry::Kind::Folder);
    // Modes are octal in the text too: 0755 is 493, and reading its digits as decimal would give
    // 755 and fail here.
    EXPECT_EQ(read.Entries[0].Mode, 0755u);
    EXPECT_EQ(read.Entries[1].What, ManifestEntry::Kind::Table);
    EXPECT_EQ(read.Entries[1].Size, 8192u);
    // A path with spaces comes back whole.
    EXPECT_EQ(read.Entries[2].Path, "Kovra/Anexos/nota fiscal 1.pdf");
    EXPECT_EQ(read.Entries[2].Mode, 0600u);
    EXPECT_EQ(read.Entries[2].Sha256, kDigest);
}

// A manifest that is cut, altered or names a path outside the snapshot is
// refused, never half read.
TEST(SnapshotManifest, RefusesWhatIsNotAWholeManifest) {
    const auto whole = FormatManifest(Sample());
    // Three well-formed opening lines, so that a case built on them fails for what follows. With
    // one folder entry and "end 2", for instance, only the count is wrong.
    const std::string head = "kovra-snapshot 1\nserver-version 1\ntaken t\n";
    const struct {
        const char* Why;
        std::string Text;
    } cases[] = {
        {"empty", ""},
        {"cut before its end line", whole.substr(0, whole.rfind("end "))},
        {"cut inside an entry", whole.substr(0, whole.find("Kovra/Mensagens"))},
        {"end count differs", head + "folder 0755 a\nend 2\n"},
        {"lines after the end", whole + "folder 0755 b\n"},
        {"short digest", head + "file abc 1 0644 a\nend 1\n"},
        {"size not a number", head + "file " + kDigest + " x 0644 a\nend 1\n"},
        {"climbs out", head + "file " + kDigest + " 1 0644 ../etc/passwd\nend 1\n"},
        {"climbs out midway", head + "folder 0755 a/../../b\nend 1\n"},
        {"absolute path", head + "file " + kDigest + " 1 0644 /etc/passwd\nend 1\n"},
        {"unknown kind", head + "link 0777 a\nend 1\n"},
        {"other first line", "kovra-snapshot 2\nend 0\n"},
    };
    for (const auto& c : cases) {
        Manifest read;
        std::string error;
        EXPECT_FALSE(ParseManifest(c.Text, read, error)) << c.Why;
        // A refusal has to give its reason as well as return false.
        EXPECT_FALSE(error.empty()) << c.Why;
    }
}

}  // namespace
}  // namespace kovra::server

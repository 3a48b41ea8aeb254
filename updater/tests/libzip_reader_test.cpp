// The libzip reader over real packages: what it extracts, what it refuses,
// and that a failed or cancelled extraction leaves the destination as it was.
#include "updater/libzip_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <numeric>

#include "updater/testing/package_maker.h"
#include "updater/unzip_results.h"

namespace kovra::updater {
namespace {

namespace fs = std::filesystem;
using testing::PackageMember;
using testing::ReadBytes;
using testing::WriteBytes;
using testing::WritePackage;

// Gives a test its own folder holding an installed "kovra" with old content and a user's file that
// no package contains. Tests compare these afterwards to see what an extraction changed.
class LibzipReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and test name keep runs at the same time apart; leftovers under the
        // same name are cleared first.
        root_ = fs::temp_directory_path() /
                ("kovra-zip-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        destination_ = root_ / "instalado";
        fs::create_directories(destination_ / "dados");
        WriteBytes(destination_ / "kovra", "velho");
        WriteBytes(destination_ / "dados" / "proprio.ini", "fica");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The package lies beside the destination, not in it, and a later call in the same test
    // overwrites it.
    fs::path Package(const std::vector<PackageMember>& members) {
        const fs::path file = root_ / "pacote.exe";
        EXPECT_TRUE(WritePackage(file, members));
        return file;
    }

    // Every file under the destination with its bytes, to compare before and after.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        // The walk starts at root_, one level above the destination, so files left by staging or
        // written outside the destination are noticed too. Folders without files are not.
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            if (entry.is_regular_file() && entry.path().filename() != "pacote.exe") {
                files[fs::relative(entry.path(), root_).string()] = ReadBytes(entry.path());
            }
        }
        return files;
    }

    static std::vector<int> All(int count) {
        std::vector<int> indexes(count);
        std::iota(indexes.begin(), indexes.end(), 0);
        return indexes;
    }

    // Opens, lists and selects every member, expecting success.
    void OpenAndSelectAll(LibzipReader& reader, const fs::path& package) {
        // A failing ASSERT leaves only this helper, and the calling test goes on. The order of
        // open, count and select matters because the selection needs the count.
        ASSERT_EQ(reader.Open(package), kUnzipOk);
        int count = 0;
        ASSERT_EQ(reader.CountMembers(count), kUnzipOk);
        int selected = 0;
        ASSERT_EQ(reader.SelectMembers(All(count), selected), kUnzipOk);
        ASSERT_EQ(selected, count);
    }

    fs::path root_;
    fs::path destination_;
};

TEST_F(LibzipReaderTest, ExtractsEveryMemberReplacingOldFilesAndKeepingOthers) {
    // 3,145,745 bytes: the odd 17 make the size no multiple of a power-of-two block, so the last
    // block is a partial one.
    const std::string big(3 * 1024 * 1024 + 17, 'k');
    // Covers a large compressed file, a folder entry, a file inside that folder and a file stored
    // without compression.
    const fs::path package = Package({{"kovra", big, 0755},
                                      {"bin/", ""},
                                      {"bin/renovel", "novo renovel", 0755},
                                      {"leiame.txt", "texto", 0644, false, true}});
    LibzipReader reader;
    ASSERT_EQ(reader.Open(package), kUnzipOk);
    int count = 0;
    ASSERT_EQ(reader.CountMembers(count), kUnzipOk);
    ASSERT_EQ(count, 4);
    std::string path;
    ASSERT_EQ(reader.MemberPath(2, path), kUnzipOk);
    EXPECT_EQ(path, "bin/renovel");
    int selected = 0;
    ASSERT_EQ(reader.SelectMembers(All(count), selected), kUnzipOk);

    std::vector<std::pair<std::string, int>> majors;
    int lastMinor = -1;
    const int result =
        reader.ExtractSelected(destination_, [&](std::string_view item, int major, int minor) {
            // Keeps the major value from the first report of a member, adding an entry when the
            // name changes. The later checks on the list depend on this.
            if (majors.empty() || majors.back().first != item) majors.emplace_back(item, major);
            lastMinor = minor;
            return false;
        });
    ASSERT_EQ(result, kUnzipOk);
    EXPECT_EQ(ReadBytes(destination_ / "kovra"), big);
    EXPECT_EQ(ReadBytes(destination_ / "bin" / "renovel"), "novo renovel");
    EXPECT_EQ(ReadBytes(destination_ / "leiame.txt"), "texto");
    EXPECT_EQ(ReadBytes(destination_ / "dados" / "proprio.ini"), "fica");
    // The modes in the package must reach the disk: "kovra" was written with 0755 and "leiame.txt"
    // with 0644.
    EXPECT_EQ(access((destination_ / "kovra").c_str(), X_OK), 0);
    EXPECT_NE(access((destination_ / "leiame.txt").c_str(), X_OK), 0);
    EXPECT_EQ(majors.size(), 4u);
    EXPECT_EQ(majors.front(), (std::pair<std::string, int>{"kovra", 0}));
    // Major counts the members finished before this one: the fourth of 4 starts at 3 * 100 / 4 =
    // 75, the first at 0. Minor is the progress within a member and ends at 100.
    EXPECT_EQ(majors.back(), (std::pair<std::string, int>{"leiame.txt", 75}));
    EXPECT_EQ(lastMinor, 100);
    // Nothing of the staging folder stays behind.
    for (const auto& entry : fs::directory_iterator(root_)) {
        EXPECT_EQ(entry.path().filename().string().find(".atualizacao"), std::string::npos);
    }
}

// Tries parent steps with both kinds of slash, absolute and drive paths, and a link. A good
// "kovra" comes first in the package, so a reader that wrote members before checking them all
// would replace the old file and be caught.
TEST_F(LibzipReaderTest, RefusesMembersThatCouldLeaveTheDestination) {
    const std::vector<PackageMember> unsafe = {
        {"../fora.txt", "x"},      {"/tmp/absoluto.txt", "x"},
        {"a/../../fora.txt", "x"}, {"a\\..\\..\\fora.txt", "x"},
        {"c:/fora.txt", "x"},      {"atalho", "/etc/passwd", 0777, true},
    };
    for (const PackageMember& member : unsafe) {
        const fs::path package = Package({{"kovra", "novo", 0755}, member});
        LibzipReader reader;
        ASSERT_EQ(reader.Open(package), kUnzipOk) << member.Path;
        std::string path;
        EXPECT_EQ(reader.MemberPath(1, path), kUnzipStructureError) << member.Path;
        EXPECT_TRUE(path.empty());
        int selected = 0;
        // One bad member refuses the whole selection, including the good index 0. Nothing stays
        // selected, so the extraction that follows has nothing to do.
        EXPECT_EQ(reader.SelectMembers({0, 1}, selected), kUnzipStructureError) << member.Path;
        EXPECT_EQ(reader.ExtractSelected(destination_, {}), kUnzipNothingToDo) << member.Path;
        EXPECT_EQ(ReadBytes(destination_ / "kovra"), "velho");
    }
    // One step up from the destination is root_, where "../fora.txt" and "a/../../fora.txt" would
    // both land.
    EXPECT_FALSE(fs::exists(root_ / "fora.txt"));
}

// The limits are, in order, bytes per member, bytes in total and number of members. A member of
// 5000 bytes is refused at 4999 but passes at 5000, so a limit itself is still allowed.
TEST_F(LibzipReaderTest, RefusesSizesPastTheLimits) {
    const fs::path package =
        Package({{"a", std::string(5000, 'a')}, {"b", std::string(5000, 'b')}});
    LibzipReader memberBound(ZipLimits{4999, 1 << 20, 100});
    ASSERT_EQ(memberBound.Open(package), kUnzipOk);
    std::string path;
    EXPECT_EQ(memberBound.MemberPath(0, path), kUnzipStructureError);

    LibzipReader totalBound(ZipLimits{5000, 9999, 100});
    ASSERT_EQ(totalBound.Open(package), kUnzipOk);
    int selected = 0;
    // One member fits in 9999 bytes, so the refusal on the next line comes from the sum of 10000.
    EXPECT_EQ(totalBound.SelectMembers({0}, selected), kUnzipOk);
    EXPECT_EQ(totalBound.SelectMembers({0, 1}, selected), kUnzipStructureError);

    LibzipReader countBound(ZipLimits{5000, 1 << 20, 1});
    // Two members against a limit of one are refused at opening, before anything is listed.
    EXPECT_EQ(countBound.Open(package), kUnzipStructureError);
}

TEST_F(LibzipReaderTest, AHugeDeclaredSizeIsRefused) {
    const fs::path package = Package({{"kovra", "pequeno", 0755, false, true}});
    std::string bytes = ReadBytes(package);
    // The uncompressed size in the local header (offset 22) and in the central
    // directory entry (offset 24 after its signature) both claim 3 GiB.
    const std::string central("PK\x01\x02", 4);
    // The first member's local header starts at byte 0, so its offset is fixed, but the central
    // entry comes after the data and has to be searched for.
    const size_t entry = bytes.find(central);
    ASSERT_NE(entry, std::string::npos);
    // The size is little-endian: bytes 00 00 00 C0 make 0xC0000000, or 3,221,225,472.
    for (const size_t at : {size_t{22}, entry + 24}) {
        bytes[at] = 0;
        bytes[at + 1] = 0;
        bytes[at + 2] = 0;
        bytes[at + 3] = static_cast<char>(0xC0);
    }
    WriteBytes(package, bytes);
    LibzipReader reader;
    int selected = 0;
    const int opened = reader.Open(package);
    // The false size may be noticed while opening or later while selecting. Either is accepted, as
    // long as the code is the structure error.
    if (opened == kUnzipOk) {
        EXPECT_EQ(reader.SelectMembers({0}, selected), kUnzipStructureError);
    } else {
        EXPECT_EQ(opened, kUnzipStructureError);
    }
    EXPECT_EQ(ReadBytes(destination_ / "kovra"), "velho");
}

TEST_F(LibzipReaderTest, DamagedPackagesFailWithTheirCodeAndLeaveTheDestination) {
    // Taken once and compared after the last case, so a change made by one of the cases shows up
    // at the end.
    const auto before = Snapshot();
    const std::string content(200000, 'z');
    {
        SCOPED_TRACE("missing");
        LibzipReader reader;
        EXPECT_EQ(reader.Open(root_ / "nao-existe.exe"), kUnzipFileNotFound);
    }
    {
        SCOPED_TRACE("not a package");
        WriteBytes(root_ / "pacote.exe", "MZ isto nao e um zip");
        LibzipReader reader;
        EXPECT_EQ(reader.Open(root_ / "pacote.exe"), kUnzipStructureError);
    }
    {
        SCOPED_TRACE("truncated");
        const fs::path package = Package({{"kovra", content}});
        const std::string bytes = ReadBytes(package);
        // A ZIP keeps its directory at the end, so the first half has member data but no usable
        // list of members.
        WriteBytes(package, bytes.substr(0, bytes.size() / 2));
        LibzipReader reader;
        EXPECT_EQ(reader.Open(package), kUnzipStructureError);
    }
    {
        SCOPED_TRACE("wrong CRC");
        const fs::path package = Package({{"kovra", "conteudo novo", 0755, false, true}});
        std::string bytes = ReadBytes(package);
        // 30 bytes of fixed header and 5 of name put the data at 35, so offset 38 is the "t" of
        // "conteudo". Stored data has no compression to break, so the size stays right and only
        // the checksum can reveal the change.
        bytes[30 + 5 + 3] ^= 0x55;  // a byte of the stored data, after the name "kovra"
        WriteBytes(package, bytes);
        LibzipReader reader;
        OpenAndSelectAll(reader, package);
        EXPECT_EQ(reader.ExtractSelected(destination_, {}), kUnzipCrcError);
    }
    {
        SCOPED_TRACE("damaged compressed data");
        std::string varied(200000, '\0');
        for (size_t i = 0; i < varied.size(); ++i)
            varied[i] = static_cast<char>((i * i) % 251);
        const fs::path package = Package({{"kovra", varied, 0755}});
        std::string bytes = ReadBytes(package);
        // Inverts bytes 200 to 399, well past the local header and the name, which end at byte 35.
        for (size_t i = 200; i < 400; ++i)
            bytes[i] = static_cast<char>(~bytes[i]);
        WriteBytes(package, bytes);
        LibzipReader reader;
        OpenAndSelectAll(reader, package);
        const int result = reader.ExtractSelected(destination_, {});
        // Damaged compressed data can break the decompression or decode to wrong bytes that fail
        // the checksum, so both codes are right.
        EXPECT_TRUE(result == kUnzipStructureError || result == kUnzipCrcError) << result;
    }
    fs::remove(root_ / "pacote.exe");
    EXPECT_EQ(Snapshot(), before);
}

// Cancels at the first report for the second member, when "kovra" has already been reported. The
// old "kovra" must still be there, which fails if members are put in place one at a time.
TEST_F(LibzipReaderTest, CancelledExtractionLeavesTheDestinationAsItWas) {
    const auto before = Snapshot();
    const fs::path package = Package(
        {{"kovra", std::string(1 << 20, 'n'), 0755}, {"renovel", std::string(1 << 20, 'r'), 0755}});
    LibzipReader reader;
    OpenAndSelectAll(reader, package);
    int calls = 0;
    const int result = reader.ExtractSelected(destination_, [&](std::string_view item, int, int) {
        ++calls;
        return item == "renovel";
    });
    EXPECT_EQ(result, kUnzipCancelledByUser);
    // More than one call shows that the first member got as far as reporting and the cancel did
    // not come at the very start.
    EXPECT_GT(calls, 1);
    fs::remove(package);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(LibzipReaderTest, NothingSelectedIsNothingToDo) {
    const fs::path package = Package({{"kovra", "novo"}});
    LibzipReader reader;
    ASSERT_EQ(reader.Open(package), kUnzipOk);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int selected = -1;
    EXPECT_EQ(reader.SelectMembers({}, selected), kUnzipOk);
    EXPECT_EQ(selected, 0);
    // Selecting nothing is accepted, but extracting nothing has its own code, so a caller does not
    // take it for a finished update.
    EXPECT_EQ(reader.ExtractSelected(destination_, {}), kUnzipNothingToDo);
    std::string path;
    EXPECT_EQ(reader.MemberPath(7, path), kUnzipIndexOutOfRange);
}

// Codes 1 and 51 stand for those without a text of their own, which share one general message. The
// literal for 28 is split because the "d" after \xED would be read as a hex digit.
TEST(UnzipResultDescription, ListedCodesAndTheRest) {
    EXPECT_EQ(UnzipResultDescription(0), "Sucesso");
    EXPECT_EQ(UnzipResultDescription(5), "falta de mem\xF3ria");
    EXPECT_EQ(UnzipResultDescription(28),
              "Erro criando arquivo de sa\xED"
              "da");
    EXPECT_EQ(UnzipResultDescription(48), "Opera\xE7\xE3o cancelada pelo Usu\xE1rio");
    EXPECT_EQ(UnzipResultDescription(1), "Erro n\xE3o identificado.");
    EXPECT_EQ(UnzipResultDescription(51), "Erro n\xE3o identificado.");
}

}  // namespace
}  // namespace kovra::updater

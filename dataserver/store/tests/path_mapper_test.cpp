/*
 * Maps paths sent by clients to paths under a fresh temporary root and checks both outcomes,
 * refusal and acceptance. A table of bad paths drives one parameterised test, in which a refused
 * path must come back as an error text with no path. The remaining tests compare accepted paths
 * component by component, covering separators, blanks, letter case and accented names. Where
 * spelling is taken from the disk, the folders have to be created before the call, because the
 * same client path maps differently once a component exists.
 */
#include "dataserver/store/path_mapper.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::TempFolder;

// One refused path. The name becomes the suffix of the test's name, so it must be unique and hold
// letters, digits or underscores, as GoogleTest requires. The path is a std::string rather than a
// char pointer so that it can carry a NUL byte.
struct HostileCase {
    const char* name;
    std::string path;
};

class HostilePath : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePath, IsRefusedWithAReason) {
    TempFolder root;
    auto mapped = MapClientPath(root.Path(), GetParam().path);
    // A refusal shows in all three members: a caller that forgets Ok() still gets an empty path
    // instead of one it could open, and there is a text to report.
    EXPECT_FALSE(mapped.Ok());
    EXPECT_TRUE(mapped.Path.empty());
    EXPECT_FALSE(mapped.Error.empty());
}

// The two Nul cases pass an explicit length, since a plain literal would be cut at the NUL and
// test a different path: 13 is seven characters up to the a, the NUL, and the five of b.dat.
// LongComponent has 256 characters, one more than the 255 bytes common file systems allow in a
// name.
INSTANTIATE_TEST_SUITE_P(Paths, HostilePath,
                         ::testing::Values(HostileCase{"ParentAtStart", "..\\etc\\passwd"},
                                           HostileCase{"ParentInside", "Kovra\\..\\..\\secret"},
                                           HostileCase{"ParentWithSlash", "Kovra/../../secret"},
                                           HostileCase{"ParentAtEnd", "Kovra\\.."},
                                           HostileCase{"CurrentFolder", ".\\Kovra"},
                                           HostileCase{"ServerFolder", ".server\\office.sqlite"},
                                           HostileCase{"ServerSettings", "DataServer.ini"},
                                           HostileCase{"AbsoluteBackslash", "\\etc\\passwd"},
                                           HostileCase{"AbsoluteSlash", "/etc/passwd"},
                                           HostileCase{"Unc", "\\\\server\\share\\file"},
                                           HostileCase{"DriveLetter", "c:\\qvc\\file.dat"},
                                           HostileCase{"DriveRelative", "c:file.dat"},
                                           HostileCase{"Stream", "Kovra\\file.dat:stream"},
                                           HostileCase{"Nul", std::string("Kovra\\a\0b.dat", 13)},
                                           HostileCase{"NulAfterParent", std::string("..\0", 3)},
                                           HostileCase{"ControlCharacter", "Kovra\\a\nb"},
                                           HostileCase{"EmptyComponent", "Kovra\\\\file.dat"},
                                           HostileCase{"Empty", ""}, HostileCase{"Blanks", "   "},
                                           HostileCase{"OnlySeparator", "\\"},
                                           HostileCase{"LongComponent", std::string(256, 'a')},
                                           HostileCase{"LongPath", std::string(2000, 'a')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathMapper, PlainPathsMapUnderTheRootKeepingTheClientsSpelling) {
    TempFolder root;
    auto mapped = MapClientPath(root.Path(), "Kovra\\Mensagens\\KovraConversas.Dat");
    ASSERT_TRUE(mapped.Ok()) << mapped.Error;
    EXPECT_EQ(mapped.Path, root.Path() / "Kovra" / "Mensagens" / "KovraConversas.Dat");
    // One trailing separator names the folder itself; blanks around are dropped.
    EXPECT_EQ(MapClientPath(root.Path(), "  ARQUIVOSDIVERSOS\\0007\\ ").Path,
              root.Path() / "ARQUIVOSDIVERSOS" / "0007");
    // Dots inside names are ordinary characters.
    EXPECT_EQ(MapClientPath(root.Path(), "a..b\\c.").Path, root.Path() / "a..b" / "c.");
}

// The mapper looks on disk for a component that differs in case and answers with the spelling
// found there, so differently typed paths reach one file.
TEST(PathMapper, ExistingComponentsAreFoundWhateverTheirCase) {
    TempFolder root;
    std::filesystem::create_directories(root.Path() / "Kovra" / "Mensagens");
    std::ofstream(root.Path() / "Kovra" / "Mensagens" / "KovraConversas.Dat") << "x";
    auto mapped = MapClientPath(root.Path(), "KOVRA\\mensagens\\kovraconversas.dat");
    EXPECT_EQ(mapped.Path, root.Path() / "Kovra" / "Mensagens" / "KovraConversas.Dat");
    // Below a component that does not exist the rest keeps the client's case.
    EXPECT_EQ(MapClientPath(root.Path(), "kovra\\Novo\\Arq.dat").Path,
              root.Path() / "Kovra" / "Novo" / "Arq.dat");
    // Neither A.dat exists here, so the identity must ignore case without finding the file.
    EXPECT_EQ(PathIdentity(root.Path() / "Kovra" / "A.dat"),
              PathIdentity(root.Path() / "KOVRA" / "a.DAT"));
}

TEST(PathMapper, Cp1252NamesBecomeUtf8FileNamesAndMatchAccentedCase) {
    TempFolder root;
    // The literals are split because a hex escape takes every hex digit that follows it: the e of
    // "es" would otherwise become part of \xF5.
    auto mapped = MapClientPath(root.Path(),
                                "Notifica\xE7\xF5"
                                "es\\a.dat");
    EXPECT_EQ(mapped.Path, root.Path() /
                               "Notifica\xC3\xA7\xC3\xB5"
                               "es" /
                               "a.dat");
    // The folder alone is created. The second call sends C7 and D5, the capitals of E7 and F5 in
    // Cp1252, and must find this folder by comparing accented letters without case.
    std::filesystem::create_directories(mapped.Path.parent_path());
    EXPECT_EQ(MapClientPath(root.Path(),
                            "NOTIFICA\xC7\xD5"
                            "ES\\a.dat")
                  .Path,
              mapped.Path);
}

}  // namespace
}  // namespace kovra::server

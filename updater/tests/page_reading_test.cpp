// What the updater reads from the maker's page, and which members it extracts.
#include <gtest/gtest.h>

#include "updater/member_selection.h"
#include "updater/package_file.h"
#include "updater/page_reading.h"

namespace kovra::updater {
namespace {

// Feeds small literal inputs to the steps around a download and checks their exact answers.
// ReadPackageOnPage takes a package's name, date and checksum from the page, and MatchesSha256
// compares such a checksum with the downloaded bytes. LocalPackage keeps those bytes in a folder
// of its own until Remove, and IsMemberIncluded decides which archive members reach the target
// folder.
TEST(ReadPackageOnPage, LastMatchingLineWinsAndCharactersAreCopiedAsTheyStand) {
    const std::string page =
        "<html>\r\n"
        "<a href=\"kovra_AbC123.exe\">antigo</a>\r\n"
        "<TD ID=\"KOVRAATUALIZACAO\">10/12/2026 08:00 v1.0</TD>\r\n"
        "<A HREF=\"KOVRA_xYz789.exe\">novo</A>\r\n"
        "<TD ID=\"KOVRAATUALIZACAOSHA256\">" +
        std::string(64, 'a') + "</TD>\n<A HREF=\"VUDAV_000001.exe\">\n";
    const PackageOnPage kovra = ReadPackageOnPage(page, "kovra", "KOVRAATUALIZACAO");
    // The later link replaces kovra_AbC123.exe. The prefix appears as asked for, in lower case,
    // while xYz789 keeps the case it has on the page.
    EXPECT_EQ(kovra.Name, "kovra_xYz789.exe");
    EXPECT_EQ(kovra.Date, "10/12/2026 08:00 v");
    // The date is a fixed cut of 18 characters, 10 + 1 + 5 + 1 + 1, so it ends at the v of v1.0.
    EXPECT_EQ(kovra.Date.size(), 18u);
    EXPECT_EQ(kovra.Sha256, std::string(64, 'a'));

    const PackageOnPage lowerFirst =
        ReadPackageOnPage("<a href=\"kovra_AbC123.exe\">", "kovra", "X");
    EXPECT_EQ(lowerFirst.Name, "kovra_AbC123.exe");
    EXPECT_TRUE(lowerFirst.Sha256.empty());

    EXPECT_TRUE(ReadPackageOnPage(page, "plmcd", "PLMATUALIZACAO").Name.empty());
    EXPECT_TRUE(ReadPackageOnPage(page, "", "").Name.empty());
}

TEST(IsMemberIncluded, TheUpdaterAndUnzipFilesAreKeptOnlyInItsOwnFolder) {
    const OwnProgram own = OwnProgramOf("/opt/kovra/Renovel");
    EXPECT_EQ(own.Folder, "/OPT/KOVRA");
    EXPECT_EQ(own.FileName, "RENOVEL");
    // Case and surrounding blanks do not matter, either in the member name or in the folder.
    for (const char* name : {"DZIP32.DLL", "dunzip32.dll", "renovel", " Renovel "}) {
        EXPECT_FALSE(IsMemberIncluded(name, "/opt/kovra", own)) << name;
        EXPECT_FALSE(IsMemberIncluded(name, "/OPT/Kovra", own)) << name;
        EXPECT_TRUE(IsMemberIncluded(name, "/opt/outro", own)) << name;
    }
    EXPECT_TRUE(IsMemberIncluded("kovra", "/opt/kovra", own));
    EXPECT_EQ(TargetFolder(" /opt/kovra// "), "/opt/kovra");
}

TEST(Sha256, MatchesTheKnownDigestInAnyCase) {
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(Sha256Hex("abc"), abc);
    EXPECT_TRUE(
        MatchesSha256("abc", " BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_FALSE(MatchesSha256("abd", abc));
    // A checksum one digit short does not match, even though its 63 digits agree.
    EXPECT_FALSE(MatchesSha256("abc", abc.substr(0, 63)));
}

TEST(LocalPackage, IsPrivateAndGoesWithItsFolder) {
    LocalPackage package;
    ASSERT_TRUE(package.Save("conteudo", "kovraarquivoatualizacao.exe"));
    const auto folder = package.File().parent_path();
    EXPECT_EQ(package.File().filename(), "kovraarquivoatualizacao.exe");
    EXPECT_NE(folder, std::filesystem::current_path());
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    package.Remove();
    // Remove takes the private folder away together with the package in it.
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(package.Save("x", "../fora.exe"));
}

}  // namespace
}  // namespace kovra::updater

// The installation's site settings and the tags of the maker's page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "website/site_settings.h"
#include "website/update_page.h"

namespace kovra {
namespace {

TEST(WebSiteSettings, ReadFromTheInstallationFileOverTheDefaults) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("kovra-installation-" + std::to_string(getpid()) + ".ini");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. The spaces around the address test the trimming, and KOVRA_MARKER and
    // UPDATE_FOLDER_HIGH are left out to show their defaults. "\x62" is the letter b, escaped
    // because a plain b would be taken into the "\xE1" before it.
    std::ofstream(file) << "ACCESS_TOKEN=ABC\r\n"
                           "SITE_ADDRESS= https://www.example.com/qv \r\n"
                           "KOVRA_NAME=Kovra Cont\xE1\x62il\r\n"
                           "QUADREL_CODE=quadrelcd\r\n"
                           "QUADREL_MARKER=QUADRELATUALIZACAO\r\n"
                           "UPDATE_FOLDER=/opt/qvc\r\n";
    const WebSiteSettings settings = ReadWebSiteSettings(file);
    std::filesystem::remove(file);
    EXPECT_EQ(settings.SiteAddress, "https://www.example.com/qv");
    EXPECT_EQ(settings.KovraName, "Kovra Cont\xE1\x62il");
    EXPECT_EQ(settings.KovraMarker, "KOVRAATUALIZACAO");
    EXPECT_EQ(settings.QuadrelCode, "quadrelcd");
    EXPECT_EQ(settings.QuadrelMarker, "QUADRELATUALIZACAO");
    EXPECT_EQ(settings.UpdateFolder, "/opt/qvc");
    // Only the last part is compared, since the folder above it depends on the workstation.
    EXPECT_EQ(std::filesystem::path(settings.UpdateFolderHigh).filename(), "duvozizi");
}

TEST(WebSiteSettings, AMissingFileGivesTheDefaults) {
    const WebSiteSettings settings = ReadWebSiteSettings("/nao/existe/installation.ini");
    EXPECT_TRUE(settings.SiteAddress.empty());
    EXPECT_EQ(settings.KovraName, "Kovra");
    EXPECT_EQ(std::filesystem::path(settings.UpdateFolder).filename(), "qvc");
}

TEST(UpdatePage, AddressesAndTags) {
    // One address ends in a slash and the other does not; both must give exactly one slash before
    // the file name.
    EXPECT_EQ(PageAddress("http://h/qv/"), "http://h/qv/index.htm");
    EXPECT_EQ(FileAddress("http://h/qv", "kovra_abc123.exe"), "http://h/qv/kovra_abc123.exe");
    EXPECT_EQ(DateTag("kovraAtualizacao"), "<TD ID=\"KOVRAATUALIZACAO\">");
    EXPECT_EQ(ChecksumTag("KOVRAATUALIZACAO"), "<TD ID=\"KOVRAATUALIZACAOSHA256\">");
    EXPECT_EQ(PackageTag("kovra"), "<A HREF=\"KOVRA_");
}

TEST(UpdatePage, PublishedDateIsFoundOnlyInCapitals) {
    // The first row has the right marker but a lower-case tag, so it must be skipped. The second
    // gives the date without its time, and the third shows that the first match wins over a later
    // date.
    const std::string page =
        "<td id=\"KOVRAATUALIZACAO\">01/01/2030</td>\n"
        "<TD ID=\"KOVRAATUALIZACAO\">15/12/2026 10:30</TD>\n"
        "<TD ID=\"KOVRAATUALIZACAO\">20/12/2026</TD>\n";
    EXPECT_EQ(PublishedDate(page, "KOVRAATUALIZACAO"), "15/12/2026");
    EXPECT_EQ(PublishedDate("<td id=\"KOVRAATUALIZACAO\">01/01/2030", "KOVRAATUALIZACAO"),
              std::nullopt);
    EXPECT_EQ(PublishedDate(page, "TARVOATUALIZACAO"), std::nullopt);
}

}  // namespace
}  // namespace kovra

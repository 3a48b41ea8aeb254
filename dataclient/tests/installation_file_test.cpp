/*
 * Checks how the client's settings file is found, parsed and guarded. The first test points
 * KOVRA_CONFIG_DIR at a scratch folder and reads the token and server name through
 * InstallationFile; the second rewrites one file to compare defaults with explicit values; the
 * third changes the file's mode and looks at the warning. Paths under the temporary folder carry
 * the process id, so parallel runs do not touch each other's files, and each test deletes what it
 * made.
 */
#include "dataclient/installation_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kovra {
namespace {

TEST(InstallationFileTest, TokenAndServerNameComeFromTheConfigurationFolder) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kovra-cli-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("KOVRA_CONFIG_DIR", folder.c_str(), 1);
    EXPECT_EQ(InstallationFile(), folder / "installation.ini");

    // Both fields start with old text so that a failed read has something to wipe. Fresh settings
    // could not show that the reader resets them.
    InstallationSettings settings;
    settings.AccessToken = settings.ExpectedServerName = "stale";
    EXPECT_FALSE(ReadInstallation(InstallationFile(), settings));
    EXPECT_EQ(settings.AccessToken, "");  // a missing file leaves nothing behind

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read. The content mixes CRLF line ends, a comment line, a lower-case key
    // and blanks around a value.
    std::ofstream(folder / "installation.ini", std::ios::binary)
        << "# copied from dataserver.ini\r\n"
           "access_token= ABCDEFGHIJKLMNOPQRSTUV1 \r\n"
           "SERVER_NAME=KOVRA SERVIDOR DE DADOS OFICINA\r\n"
           "$FIM\r\n"
           "ACCESS_TOKEN=IGNORED\r\n";
    ASSERT_TRUE(ReadInstallation(InstallationFile(), settings));
    // The lower-case key was recognised and the blanks and carriage return were trimmed. The later
    // ACCESS_TOKEN=IGNORED does not replace the value because reading stops at $FIM.
    EXPECT_EQ(settings.AccessToken, "ABCDEFGHIJKLMNOPQRSTUV1");
    // Only the ends of a value are trimmed; the blanks inside the name survive.
    EXPECT_EQ(settings.ExpectedServerName, "KOVRA SERVIDOR DE DADOS OFICINA");
    ::unsetenv("KOVRA_CONFIG_DIR");
    std::filesystem::remove_all(folder);
}

TEST(InstallationFileTest, TheWayToTheServerIsPlainAndOnePieceAtATimeUnlessTheFileSaysOtherwise) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kovra-cli-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "installation.ini";
    // Only the token is given, so the checks below see the defaults: no TLS, port 0, an empty
    // fingerprint, one request in flight and no access check.
    std::ofstream(file, std::ios::binary) << "ACCESS_TOKEN=ABCDEFGHIJKLMNOPQRSTUV1\n";
    InstallationSettings settings;
    ASSERT_TRUE(ReadInstallation(file, settings));
    EXPECT_FALSE(settings.UseTls);
    EXPECT_EQ(settings.TlsPort, 0);
    EXPECT_EQ(settings.TlsFingerprint, "");
    EXPECT_EQ(settings.RequestsInFlight, 1);
    EXPECT_FALSE(settings.CheckAccess);

    // Opening the file again truncates it, so none of the earlier content remains.
    std::ofstream(file, std::ios::binary) << "ACCESS_TOKEN=ABCDEFGHIJKLMNOPQRSTUV1\n"
                                             "TLS=1\n"
                                             "TLS_PORT=4499\n"
                                             "TLS_FINGERPRINT= AB:CD:EF \n"
                                             "PIECES_IN_FLIGHT=2\n"
                                             "CHECK_ACCESS=1\n";
    ASSERT_TRUE(ReadInstallation(file, settings));
    EXPECT_TRUE(settings.UseTls);
    EXPECT_EQ(settings.TlsPort, 4499);
    EXPECT_EQ(settings.TlsFingerprint, "AB:CD:EF");
    EXPECT_EQ(settings.RequestsInFlight, 2);
    EXPECT_TRUE(settings.CheckAccess);

    // The newer name wins wherever it stands; the older one alone still counts.
    struct Case {
        const char* Lines;
        int32_t InFlight;
    };
    // With both names present, 64 must win over 2 in either order, so the result cannot depend on
    // which line comes last. These files hold no token, and reading them still succeeds.
    for (const Case& c : {Case{"PIECES_IN_FLIGHT=2\n", 2}, Case{"REQUESTS_IN_FLIGHT=64\n", 64},
                          Case{"REQUESTS_IN_FLIGHT=64\nPIECES_IN_FLIGHT=2\n", 64},
                          Case{"PIECES_IN_FLIGHT=2\nREQUESTS_IN_FLIGHT=64\n", 64}}) {
        std::ofstream(file, std::ios::binary) << c.Lines;
        ASSERT_TRUE(ReadInstallation(file, settings));
        EXPECT_EQ(settings.RequestsInFlight, c.InFlight) << c.Lines;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kovra

namespace kovra {
namespace {

// The warning depends on the file's mode as well as on the settings already read. The token here
// has three characters, and the reader takes it all the same.
TEST(InstallationFileTest, ATokenReadableByOthersGetsAWarning) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("kovra-installation-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(file) << "ACCESS_TOKEN=ABC\n";
    InstallationSettings settings;
    ASSERT_TRUE(ReadInstallation(file, settings));
    using std::filesystem::perms;
    // This replaces the whole mode, so the umask in force when the file was created has no effect.
    // Mode 0600 is the one that stays silent.
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
    EXPECT_EQ(InstallationFileWarning(file, settings), "");
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write | perms::group_read);
    EXPECT_NE(InstallationFileWarning(file, settings).find("chmod 600"), std::string::npos);
    // Mode 0404 leaves the group out, which shows that read access for others alone is enough for
    // a warning.
    std::filesystem::permissions(file, perms::owner_read | perms::others_read);
    EXPECT_NE(InstallationFileWarning(file, settings), "");
    // Nothing to protect without a token.
    EXPECT_EQ(InstallationFileWarning(file, InstallationSettings{}), "");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace kovra

/*
 * Checks how settings text becomes a ServerSettings, how it is saved and read back, and how access
 * tokens are drawn and compared. ParseSettings, SaveSettings and LoadSettings answer an error
 * text, so an empty string means success throughout. Parsing works on the object it is given: keys
 * missing from the text keep their earlier values, which is why tests of refusals start from a
 * fresh object. The file tests work in a temporary directory of their own and remove it at the
 * end.
 */
#include "dataserver/server_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "dataserver/access_token.h"

namespace kovra::server {
namespace {

// Well formed: 22 capital letters and a digit. The refused cases below show that lower case or a
// shorter text does not pass.
constexpr const char* kToken = "ABCDEFGHIJKLMNOPQRSTUV1";

TEST(ServerSettings, DefaultsAndOverrides) {
    ServerSettings settings;
    ASSERT_EQ(ParseSettings(std::string("ACCESS_TOKEN=") + kToken + "\n", settings), "");
    EXPECT_EQ(settings.Port, 499);
    EXPECT_EQ(settings.Address, "127.0.0.1");
    // The length of "KOVRA SERVIDOR DE DADOS OFICINA", the default name.
    EXPECT_EQ(settings.ServerName.size(), 31u);
    EXPECT_EQ(settings.MaxUnpackedBytes, 64u << 20);
    EXPECT_EQ(settings.IdleTables, 2048u);
    EXPECT_EQ(settings.LoginSeconds, 30);

    // There is no ACCESS_TOKEN here, yet the text parses because settings still holds the one from
    // the first call. The text also mixes line endings, puts blanks around a key and its value,
    // and has a single byte \xF3 that must come through unconverted.
    ASSERT_EQ(ParseSettings("# comment\r\n PORT = 5000 \r\nADDRESS=0.0.0.0\nSERVER_NAME=X Y\n"
                            "SERVER_VERSION=20230101.00\nSERVER_DESCRIPTION=Escrit\xF3rio\n"
                            "MAX_UNPACKED_BYTES=1048576\nIDLE_TABLES=0\nLOGIN_SECONDS=5\n",
                            settings),
              "");
    EXPECT_EQ(settings.Port, 5000);
    EXPECT_EQ(settings.Address, "0.0.0.0");
    EXPECT_EQ(settings.ServerName, "X Y");
    EXPECT_EQ(settings.ServerVersion, "20230101.00");
    EXPECT_EQ(settings.ServerDescription, "Escrit\xF3rio");
    EXPECT_EQ(settings.MaxUnpackedBytes, 1048576u);
    EXPECT_EQ(settings.IdleTables, 0u);
    EXPECT_EQ(settings.LoginSeconds, 5);
    EXPECT_TRUE(settings.FileStoreUsers.empty());

    // Blanks around the numbers of a list are dropped, so " 1, 5 ,12" gives 1, 5 and 12.
    ASSERT_EQ(ParseSettings(std::string("ACCESS_TOKEN=") + kToken +
                                "\nFILE_STORE_USERS= 1, 5 ,12\nFILE_STORE_PROFILES=3\n",
                            settings),
              "");
    EXPECT_EQ(settings.FileStoreUsers, (std::vector<int32_t>{1, 5, 12}));
    EXPECT_EQ(settings.FileStoreProfiles, (std::vector<int32_t>{3}));
}

TEST(ServerSettings, ACommentAfterABlankEndsTheValue) {
    const std::string token = std::string("ACCESS_TOKEN=") + kToken + "  # the office's token\n";
    ServerSettings settings;
    // A # starts a comment only after a space or tab. "Sala #2 # the room" is therefore cut at its
    // first #, leaving "Sala", while "A#B" stays whole.
    ASSERT_EQ(ParseSettings(token + "TLS_PORT=4499 # TLS\nTLS_CERTIFICATE=c.pem\t# ours\n"
                                    "TLS_KEY=k.pem\nSERVER_DESCRIPTION=Sala #2 # the room\n"
                                    "SERVER_NAME=A#B\n",
                            settings),
              "");
    EXPECT_EQ(settings.AccessToken, kToken);
    EXPECT_EQ(settings.TlsPort, 4499);
    EXPECT_EQ(settings.TlsCertificate, "c.pem");
    EXPECT_EQ(settings.ServerDescription, "Sala");
    EXPECT_EQ(settings.ServerName, "A#B");
}

TEST(ServerSettings, TheTlsPortListensWhereItsOwnAddressSays) {
    const std::string token = std::string("ACCESS_TOKEN=") + kToken + "\n";
    ServerSettings settings;
    // Without TLS_ADDRESS the TLS port follows ADDRESS; once it is set, it changes the TLS side
    // alone.
    ASSERT_EQ(ParseSettings(token + "ADDRESS=192.168.0.10\n", settings), "");
    EXPECT_EQ(settings.TlsListenAddress(), "192.168.0.10");
    ASSERT_EQ(ParseSettings(token + "ADDRESS=192.168.0.10\nTLS_ADDRESS=0.0.0.0\n", settings), "");
    EXPECT_EQ(settings.Address, "192.168.0.10");
    EXPECT_EQ(settings.TlsListenAddress(), "0.0.0.0");
    ServerSettings back;
    // A key that FormatSettings left out would be lost at the next save, so the text is parsed
    // into a second, empty object.
    ASSERT_EQ(ParseSettings(FormatSettings(settings), back), "");
    EXPECT_EQ(back.TlsAddress, "0.0.0.0");
}

TEST(ServerSettings, MistakesAreReportedNotIgnored) {
    const std::string token = std::string("ACCESS_TOKEN=") + kToken + "\n";
    struct Case {
        std::string text;
        const char* mentions;
    };
    const Case cases[] = {
        {"PORT=499\n", "ACCESS_TOKEN"},
        {"ACCESS_TOKEN=abcdefghijklmnopqrstuv1\n", "ACCESS_TOKEN"},
        {"ACCESS_TOKEN=ABC\n", "ACCESS_TOKEN"},
        {token + "PORT=65536\n", "PORT"},
        {token + "PORT=12x\n", "PORT"},
        {token + "PORTA=1\n", "PORTA"},
        {token + "just text\n", "line 2"},
        {token + "MAX_UNPACKED_BYTES=10\n", "MAX_UNPACKED_BYTES"},
        {token + "IDLE_TABLES=65537\n", "IDLE_TABLES"},
        {token + "IDLE_TABLES=-1\n", "IDLE_TABLES"},
        {token + "SERVER_NAME=\n", "SERVER_NAME"},
        {token + "LOGIN_SECONDS=0\n", "LOGIN_SECONDS"},
        {token + "LOGIN_SECONDS=3601\n", "LOGIN_SECONDS"},
        {token + "TLS_PORT=on\n", "TLS_PORT"},
        {token + "TLS_PORT=65536\n", "TLS_PORT"},
        {token + "TLS_PORT=4499\n", "TLS_CERTIFICATE"},
        {token + "TLS_PORT=4499\nTLS_CERTIFICATE=c.pem\n", "TLS_KEY"},
        {token + "FILE_STORE_USERS=1,x\n", "FILE_STORE_USERS"},
        {token + "FILE_STORE_USERS=1,,2\n", "FILE_STORE_USERS"},
        {token + "FILE_STORE_PROFILES=0\n", "FILE_STORE_PROFILES"},
        {token + "FILE_STORE_PROFILES=100000\n", "FILE_STORE_PROFILES"},
    };
    for (const auto& c : cases) {
        // Fresh for each case; a token left from an earlier one would hide the error for a missing
        // ACCESS_TOKEN.
        ServerSettings settings;
        auto error = ParseSettings(c.text, settings);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(ServerSettings, SavedFileIsOwnerOnlyAndReadsBack) {
    // The random token in the name keeps parallel or repeated runs out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("kovra-settings-" + DrawAccessToken());
    std::filesystem::create_directories(dir);
    {
        std::ofstream loose(SettingsPath(dir));  // an older file readable by others
    }
    // Opening an existing file does not change its mode, so saving has to tighten this one from
    // 0777 itself.
    std::filesystem::permissions(SettingsPath(dir), std::filesystem::perms::all);
    ServerSettings settings;
    settings.AccessToken = kToken;
    settings.Port = 0;
    ASSERT_EQ(SaveSettings(dir, settings), "");
    // The word struct is required, because stat also names the function called below.
    struct stat info {};
    ASSERT_EQ(::stat(SettingsPath(dir).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ServerSettings loaded;
    ASSERT_EQ(LoadSettings(dir, loaded), "");
    EXPECT_EQ(loaded.AccessToken, kToken);
    EXPECT_EQ(loaded.Port, 0);
    EXPECT_EQ(loaded.ServerName, settings.ServerName);
    // TLS was never set, so its off value must survive being written and read.
    EXPECT_EQ(loaded.TlsPort, kTlsOff);

    settings.TlsPort = 4499;
    settings.TlsCertificate = "c.pem";
    settings.TlsKey = "/etc/k.pem";
    settings.FileStoreUsers = {2, 7};
    ASSERT_EQ(SaveSettings(dir, settings), "");
    ASSERT_EQ(LoadSettings(dir, loaded), "");
    EXPECT_EQ(loaded.TlsPort, 4499);
    EXPECT_EQ(loaded.FileStoreUsers, (std::vector<int32_t>{2, 7}));
    // A relative name is looked up in the office's directory; an absolute path is taken as it is.
    EXPECT_EQ(OfficeFile(dir, loaded.TlsCertificate), dir / "c.pem");
    EXPECT_EQ(OfficeFile(dir, loaded.TlsKey), std::filesystem::path("/etc/k.pem"));
    std::filesystem::remove_all(dir);
    // With the directory gone, loading must report an error and not fall back to defaults.
    EXPECT_NE(LoadSettings(dir, loaded), "");
}

TEST(AccessToken, DrawnTokensAreWellFormedAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        auto token = DrawAccessToken();
        EXPECT_TRUE(IsWellFormedAccessToken(token)) << token;
        seen.insert(token);
    }
    // A repeated token would collapse in the set and make it smaller than 50.
    EXPECT_EQ(seen.size(), 50u);
}

// Besides equal tokens, the cases cover a different last character, a missing one and an extra
// one, so neither a prefix nor a longer text may match.
TEST(AccessToken, Comparison) {
    EXPECT_TRUE(SameAccessToken(kToken, kToken));
    EXPECT_FALSE(SameAccessToken(kToken, "ABCDEFGHIJKLMNOPQRSTUV2"));
    EXPECT_FALSE(SameAccessToken(kToken, "ABCDEFGHIJKLMNOPQRSTUV"));
    EXPECT_FALSE(SameAccessToken(kToken, std::string(kToken) + "1"));
    EXPECT_FALSE(SameAccessToken("", "")) << "a server without a token accepts nobody";
}

}  // namespace
}  // namespace kovra::server

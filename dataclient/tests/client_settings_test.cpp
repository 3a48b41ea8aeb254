/*
 * Checks the two text files the client keeps in its working folder: its own address and port, and
 * the list of known servers. Each test writes or reads real files in a temporary folder and
 * compares them with what the TCD or the list holds. Messages go to a recording port, so a test
 * can tell a silent outcome from one that is shown.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "dataclient/server_list.h"
#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "foundation/message_port.h"
#include "foundation/testing/recording_message_port.h"

namespace kovra {
namespace {

class ClientSettingsTest : public testing::Test {
  protected:
    void SetUp() override { client_.SetWorkingFolder(folder_.Path()); }
    void WriteFile(const char* name, const std::string& text) {
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // a test loads it.
        std::ofstream(folder_.Path() / name, std::ios::binary) << text;
    }
    std::string ReadFile(const char* name) {
        std::ifstream file(folder_.Path() / name, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    testing_support::TempFolder folder_;
    TCD client_;
    RecordingMessagePort messages_;
    // Declared after the port it installs, so that it is destroyed before it.
    ScopedMessagePort use_{messages_};
};

struct SettingsCase {
    const char* file;  // nullptr: no file at all
    std::string address;
    int port;
};

// The parameter interface is added to the existing fixture, so these cases share its folder,
// client and message port.
class SettingsFiles : public ClientSettingsTest,
                      public testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsFiles, LoadStartsFromTheDefaults) {
    const SettingsCase& c = GetParam();
    // Neither this address nor port 1 may survive the load: what the file leaves out comes from
    // the defaults, not from the values held before.
    client_.SetAddress("previous");
    client_.SetPort(1);
    if (c.file != nullptr) WriteFile("propriedadesclientedados.ini", c.file);
    client_.LoadSettings();
    EXPECT_EQ(client_.Address(), c.address);
    EXPECT_EQ(client_.Port(), c.port);
    // Even a missing file is no error worth showing.
    EXPECT_TRUE(messages_.Entries().empty());
}

// Names match in any case and blanks around the address go. A port that is there but is no number
// gives 0, while one left out, or standing after $FIM, gives the default 499.
INSTANTIATE_TEST_SUITE_P(Files, SettingsFiles,
                         testing::Values(SettingsCase{nullptr, "localhost", 499},
                                         SettingsCase{"PORTA=5000\r\n", "localhost", 5000},
                                         SettingsCase{"servidor=  escritorio.local  \r\nPorta=7000",
                                                      "escritorio.local", 7000},
                                         SettingsCase{"SERVIDOR=10.0.0.5\nPORTA=abc\n", "10.0.0.5",
                                                      0},
                                         SettingsCase{"SERVIDOR=a\n$FIM\nPORTA=9\n", "a", 499}));

TEST_F(ClientSettingsTest, SaveWritesTheTwoLinesThatLoadReadsBack) {
    client_.SetAddress("  servidor.escritorio ");
    client_.SetPort(4321);
    ASSERT_TRUE(client_.SaveSettings());
    EXPECT_EQ(ReadFile("propriedadesclientedados.ini"),
              "SERVIDOR=servidor.escritorio\r\nPORTA=4321\r\n");
    // Overwrites the address in memory, so the one checked below must have come from the file.
    client_.SetAddress("x");
    client_.LoadSettings();
    EXPECT_EQ(client_.Address(), "servidor.escritorio");
    EXPECT_EQ(client_.Port(), 4321);
}

TEST_F(ClientSettingsTest, AFailedSaveIsShownAndKeepsTheOldFile) {
    WriteFile("propriedadesclientedados.ini", "SERVIDOR=old\r\n");
    // A folder where the temporary file would go makes the write fail.
    std::filesystem::create_directory(folder_.Path() / "propriedadesclientedados.ini.tmp");
    client_.SetAddress("new");
    EXPECT_FALSE(client_.SaveSettings());
    const std::string file = (folder_.Path() / "propriedadesclientedados.ini").string();
    EXPECT_TRUE(messages_.Contains(
        'E', "Erro gravando propriedades do cliente de dados (" + file + ") ..."));
    // Had the save written straight into the file, the failure would have cost the old contents.
    EXPECT_EQ(ReadFile("propriedadesclientedados.ini"), "SERVIDOR=old\r\n");
}

// Of the five lines three remain: the one with an empty address and the one named OUTRO are
// dropped, while "servidor" in lower case counts. Nodes are numbered from 1.
TEST_F(ClientSettingsTest, ServerListKeepsQuotedCommasAndOrdersByDescription) {
    WriteFile("servidores.TXT",
              "SERVIDOR=\"b,c.local\",\"600\",\"zeta\"\r\n"
              "servidor=\"10.0.0.1\",\"499\",\"\xE1gua\"\r\n"
              "SERVIDOR=\"\",\"1\",\"sem endereco\"\r\n"
              "OUTRO=\"x\",\"2\",\"y\"\r\n"
              "SERVIDOR=\"a.local\",\"7\",\"Beta\"\r\n");
    tMovListaCDServidores servers;
    servers.LoadServers(folder_.Path());
    ASSERT_EQ(servers.Count(), 3);
    EXPECT_EQ(servers.NodeAt(1)->Description, "Beta");
    EXPECT_EQ(servers.NodeAt(2)->Description, "zeta");
    EXPECT_EQ(servers.NodeAt(2)->Address, "b,c.local");
    EXPECT_EQ(servers.NodeAt(2)->Port, 600);
    // "á" upper-cases to "Á" (193), which sorts after the ASCII letters.
    EXPECT_EQ(servers.NodeAt(3)->Address, "10.0.0.1");
}

TEST_F(ClientSettingsTest, AnEmptyOrMissingServerListOffersTheLocalServer) {
    // The missing file has to be tried first, because the one written in the second turn stays in
    // the folder.
    for (const bool withFile : {false, true}) {
        if (withFile) WriteFile("servidores.TXT", "\r\n");
        tMovListaCDServidores servers;
        servers.LoadServers(folder_.Path());
        ASSERT_EQ(servers.Count(), 1);
        EXPECT_EQ(servers.NodeAt(1)->Address, "localhost");
        EXPECT_EQ(servers.NodeAt(1)->Port, 499);
        EXPECT_EQ(servers.NodeAt(1)->Description, "Servidor Local");
    }
}

TEST_F(ClientSettingsTest, ServerListSavesWhatItLoadsBack) {
    tMovListaCDServidores servers;
    // The blanks at both ends and the inner quotes are lost on the way to the file, while the
    // comma in the address survives because values are written in quotes.
    servers.AddSorted({" host,1 ", 600, " Matriz \"SP\" "});
    servers.AddSorted({"10.1.1.1", 499, "Filial"});
    ASSERT_TRUE(servers.SaveServers(folder_.Path()));
    // Filial was added second but is written first, since the list is kept in order of
    // description.
    EXPECT_EQ(ReadFile("servidores.TXT"),
              "SERVIDOR=\"10.1.1.1\",\"499\",\"Filial\"\r\n"
              "SERVIDOR=\"host,1\",\"600\",\"Matriz SP\"\r\n");
    // A fresh list, so that its nodes can only come from the file.
    tMovListaCDServidores again;
    again.LoadServers(folder_.Path());
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.NodeAt(2)->Address, "host,1");
    EXPECT_EQ(again.NodeAt(2)->Description, "Matriz SP");
}

TEST_F(ClientSettingsTest, AFailedServerListSaveIsShown) {
    // A folder under the temporary file's name makes the write fail, as in the settings test.
    std::filesystem::create_directory(folder_.Path() / "servidores.TXT.tmp");
    tMovListaCDServidores servers;
    servers.AddSorted({"h", 1, "d"});
    EXPECT_FALSE(servers.SaveServers(folder_.Path()));
    const std::string file = (folder_.Path() / "servidores.TXT").string();
    EXPECT_TRUE(messages_.Contains('E', "Erro gravando lista de servidores (" + file + ")."));
}

}  // namespace
}  // namespace kovra

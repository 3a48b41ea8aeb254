// Plain files on the data server: utilities, pieces, whole-file transfers,
// configuration files read remotely, and a server that goes away mid-transfer.

#include <gtest/gtest.h>

#include <random>

#include "dataclient/cfg_arquivos.h"
#include "dataclient/server_error.h"
#include "foundation/event_pump.h"
#include "foundation/testing/counting_event_pump.h"
#include "foundation/testing/progress_recorder.h"
#include "tests/dataclient/real_server_fixture.h"

namespace kovra::testing_support {
namespace {

// Moves files between client and server and checks content, results, messages and the exact number
// of requests spent. Most tests write a file through the client and read it back over the same
// connection, so the upload must succeed before the later checks mean anything. The transfer tests
// use generated bytes that depend only on size and seed, which makes a failure repeatable. The
// last test replaces the event pump to kill the server between a request and its reply, then
// reconnects.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

class RealFilesTest : public RealServerFixture {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can assume a live
    // connection.
    void SetUp() override { ASSERT_TRUE(Connect()); }
};

TEST_F(RealFilesTest, FolderAndFileUtilities) {
    EXPECT_FALSE(client.ServerFileExists("Pasta\\a.txt"));
    EXPECT_TRUE(client.CreateFolder("Pasta"));
    ASSERT_TRUE(client.WriteStreamToFile("Pasta\\a.txt", "abc"));
    // Written as "Pasta\a.txt" and looked up in another case: names on the server must match
    // regardless of case.
    EXPECT_TRUE(client.ServerFileExists("pasta\\A.TXT"));
    EXPECT_TRUE(client.DeleteServerFile("Pasta\\a.txt"));
    EXPECT_FALSE(client.ServerFileExists("Pasta\\a.txt"));
    EXPECT_TRUE(messages.Entries().empty());
}

// A download of n bytes takes ceil(n / 524288) reads between its open and close.
class Transfers : public RealFilesTest, public testing::WithParamInterface<size_t> {};

TEST_P(Transfers, UploadAndDownloadMoveExactlyTheBytesInPieces) {
    const size_t size = GetParam();
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
    ASSERT_TRUE(client.CreateFolder("Anexos"));
    ProgressRecorder up;
    int32_t before = client.RequestCounter();
    ASSERT_TRUE(client.WriteStreamToFile("Anexos\\arquivo.bin", bytes, &up));
    // Integer division rounded up: 0 bytes give 0 pieces, 1 and 524288 give 1, 524289 gives 2, and
    // 3 * 524288 + 17 gives 4. The upload then costs 3, 4, 4, 5 and 7 requests.
    const int32_t pieces = static_cast<int32_t>((size + 524287) / 524288);
    EXPECT_EQ(client.RequestCounter() - before, 3 + pieces);  // create, cut, writes, close
    EXPECT_EQ(up.Maximum(), static_cast<int64_t>(size));
    EXPECT_EQ(up.Position(), static_cast<int64_t>(size));

    // Starts non-empty so that a download which appended instead of replacing would be caught,
    // even for the empty file.
    std::string stream = "old content";
    ProgressRecorder down;
    before = client.RequestCounter();
    // An empty file answers false although its open and close both take place and no message is
    // shown, so false alone does not tell a caller that the file is missing.
    EXPECT_EQ(client.ReadFileToStream("Anexos\\arquivo.bin", stream, &down), size > 0);
    EXPECT_EQ(stream.size(), size);
    // Compared as a bool so that a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(stream == bytes);
    EXPECT_EQ(client.RequestCounter() - before, 2 + pieces);  // open, reads, close
    EXPECT_EQ(down.StepCount(), pieces);
    EXPECT_TRUE(messages.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Transfers,
                         testing::Values(size_t{0}, size_t{1}, size_t{524288}, size_t{524289},
                                         size_t{3 * 524288 + 17}));

TEST_F(RealFilesTest, AFileThatCannotBeOpenedAnswersFalse) {
    std::string stream = "kept?";
    EXPECT_FALSE(client.ReadFileToStream("Nada\\naoexiste.txt", stream));
    // A failed open still clears the caller's buffer; old content must not pass for the file's.
    EXPECT_TRUE(stream.empty());
    std::vector<std::string> lines{"x"};
    EXPECT_FALSE(client.ReadTextFile("Nada\\naoexiste.txt", lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(RealFilesTest, APathOutsideTheOfficeIsRefusedByTheServer) {
    EXPECT_THROW(client.WriteStreamToFile("..\\fora.txt", "x"), EServidorDadosError);
    ASSERT_EQ(messages.Entries().size(), 1u);
    // The shown text starts with the name of the refused request, and the client is free again
    // after the throw.
    EXPECT_EQ(messages.Entries().front().Text.rfind("AICreateSingle\r", 0), 0u);
    EXPECT_FALSE(client.Busy());
}

TEST_F(RealFilesTest, ConfigurationFilesAreReadFromTheServer) {
    ASSERT_TRUE(client.CreateFolder("Config"));
    ASSERT_TRUE(client.WriteStreamToFile(
        "Config\\acesso.cfg", "ad=1\r\n$GRUPO=G\r\nAE=3\r\n$FIM\r\nAF=2\r\n$FIM\r\nX=9"));
    std::vector<std::string> lines;
    ASSERT_TRUE(client.ReadTextFile("Config\\acesso.cfg", lines));
    // Seven lines, the last one counted although it has no line ending.
    EXPECT_EQ(lines.size(), 7u);

    struct Reader : tCfgArquivos {
        using tCfgArquivos::tCfgArquivos;
        std::vector<std::string> seen;
        void HandleLine(const std::string& n, const std::string& v, const std::string&) override {
            seen.push_back(n + "=" + v);
        }
    } reader("Config\\acesso.cfg");
    // The reader goes through this connection, so both members are set before LoadConfig().
    reader.Remote = true;
    reader.Client = &client;
    ASSERT_TRUE(reader.LoadConfig(true));
    // Names arrive in upper case, and the $ lines are not handed on. The first $FIM closes the
    // group, so AF is still read; the second ends the reading, so X=9 never arrives.
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"AD=1", "AE=3", "AF=2"}));

    reader.FileName = "Config\\falta.cfg";
    std::vector<std::string> notes;
    reader.Messages = &notes;
    EXPECT_FALSE(reader.LoadConfig(true));
    const std::string text = "N\xE3o foi poss\xEDvel abrir o arquivo (Config\\falta.cfg). ";
    // The same text, trailing space included, must reach both the caller's list and the user.
    EXPECT_EQ(notes, std::vector<std::string>{text});
    EXPECT_TRUE(messages.Contains('I', text));
}

// The server is killed while the transfer waits for a reply: one failure,
// no hang, and the next Activate connects to the restarted server.
class ServerGoesAway : public RealFilesTest, public testing::WithParamInterface<bool> {};

TEST_P(ServerGoesAway, DuringATransferFailsOnceAndReconnects) {
    const bool upload = GetParam();
    const std::string bytes = RandomBytes(6 * 524288, 7);
    // A download needs the file in place first. This upload finishes before killAt is computed, so
    // its requests do not shift the moment of the kill.
    if (!upload) {
        ASSERT_TRUE(client.WriteStreamToFile("Grande.bin", bytes));
    }
    // Falls inside either transfer: six full pieces take 9 requests up (3 + 6) and 8 down (2 + 6).
    const int32_t killAt = client.RequestCounter() + 3;
    CountingEventPump pump([&](int) {
        // The pump runs repeatedly during one wait; the Running() test keeps the kill from being
        // repeated.
        if (server->Running() && client.RequestNumber() == killAt) {
            server->Kill9();
        }
    });
    {
        // The inner block ends the pump's use before the restart and reconnection below.
        ScopedEventPump use(pump);
        std::string stream;
        try {
            upload ? client.WriteStreamToFile("Grande.bin", bytes)
                   : client.ReadFileToStream("Grande.bin", stream);
            FAIL() << "the transfer did not fail";
        } catch (const EServidorDadosError& error) {
            EXPECT_EQ(error.Code(), kErrConnectionLost);
        }
    }
    // The operation fails once; a reset (the killed server had bytes unread)
    // is also shown, as the connection error it is.
    int lost = 0;
    for (const auto& entry : messages.Entries()) {
        if (entry.Text.find("Conex\xE3o terminada inesperadamente.") != std::string::npos) {
            ++lost;
        } else {
            EXPECT_EQ(entry.Text.rfind("Erro no Cliente de Dados.\rCategoria : ", 0), 0u)
                << entry.Text;
        }
    }
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(client.IsActive());
    EXPECT_FALSE(client.Busy());
    server->Restart();
    // The port is asked for again, so the test does not rely on the restarted server keeping the
    // old one.
    PointAt(server->Port());
    ASSERT_TRUE(Connect());
    // The request is sent in both directions and so exercises the new connection. Only the
    // download demands a true answer, since an upload cut short may or may not leave the file.
    EXPECT_TRUE(client.ServerFileExists("Grande.bin") || upload);
}

// false downloads, true uploads.
INSTANTIATE_TEST_SUITE_P(Directions, ServerGoesAway, testing::Values(false, true));

}  // namespace
}  // namespace kovra::testing_support

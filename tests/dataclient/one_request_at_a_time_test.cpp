// A data server that is not ours may rely on one request at a time: a
// checking proxy in front of it refuses a request sent while the one before
// still waits for its reply. Downloads keep to that unless the installation
// settings allow more pieces in flight; the peer here refuses as such a proxy
// does, so it tells which transfers keep to the rule.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "dataclient/codec/reply_layouts.h"
#include "dataclient/server_error.h"
#include "tests/dataclient/client_fixture.h"
#include "tests/dataclient/fake_data_server.h"

namespace kovra::testing_support {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kFileNumber = 3;
const std::string kContent = [] {
    std::string bytes(4 * TCD::kFilePieceSize + 321, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 29) ^ (i >> 10));
    return bytes;
}();

std::string FileReply(int32_t result, int32_t size, std::string_view bytes = {}) {
    return BuildIndividualFileReply(result, size, 0, bytes);
}

class OneRequestAtATimeTest : public ClientFixture {
  protected:
    OneRequestAtATimeTest()
        : server([this](const RequestEnvelope& request, FakeSession& session) {
              Serve(request, session);
          }) {
        client.Installation().AccessToken = "ABCDEFGHIJKLMNOPQRSTUVW";
        PointAt(server.Port());
    }

    // Every request is checked before it is answered: the client had its
    // reply's whole wait to send another one.
    void Serve(const RequestEnvelope& request, FakeSession& session) {
        const int number = request.RequestNumber;
        if (session.AnotherRequestWaiting(100ms)) {
            ++refused;
            return session.Reply(number, 5, {}, "Pedido antes da resposta do anterior.");
        }
        switch (request.Command) {
            case 61:
                return session.Reply(number, 0, FakeDataServer::AuthenticationData(0));
            case 69:
                return session.Reply(number, 0,
                                     FileReply(kFileNumber, static_cast<int32_t>(kContent.size())));
            case 73:
                return session.Reply(number, 0, FileReply(1, 0));
            case 77: {
                const size_t wanted = std::stoul(*request.Find("SDINTEGER"));
                const size_t count = std::min(wanted, kContent.size() - served);
                const std::string_view bytes = std::string_view(kContent).substr(served, count);
                served += count;
                return session.Reply(number, 0, FileReply(static_cast<int32_t>(count), 0, bytes));
            }
            default:
                return session.Reply(number, 5, {}, "Comando inesperado");
        }
    }

    // The download's answer, or nullopt when it raised.
    std::optional<bool> Download(std::string& stream) {
        try {
            return client.ReadFileToStream("Pasta\\arquivo.bin", stream);
        } catch (const EServidorDadosError&) {
            return std::nullopt;
        }
    }

    FakeDataServer server;
    std::atomic<int> refused{0};
    std::atomic<size_t> served{0};
};

TEST_F(OneRequestAtATimeTest, ADownloadKeepsOnePieceOnTheWireUnlessTheInstallationAllowsMore) {
    ASSERT_EQ(client.Installation().RequestsInFlight, 1);
    ASSERT_TRUE(Connect());
    std::string stream;
    EXPECT_EQ(Download(stream), std::optional<bool>(true));
    EXPECT_EQ(stream, kContent);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{});
}

TEST_F(OneRequestAtATimeTest, MorePiecesInFlightAreWhatSuchAServerRefuses) {
    client.Installation().RequestsInFlight = 2;
    ASSERT_TRUE(Connect());
    std::string stream;
    EXPECT_EQ(Download(stream), std::nullopt);
    EXPECT_GE(refused, 1);
    EXPECT_TRUE(messages.Contains('E', "AIRead\rPedido antes da resposta do anterior."));
}

}  // namespace
}  // namespace kovra::testing_support

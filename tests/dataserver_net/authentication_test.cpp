// Authentication and the refusal of everything before it, over a real
// connection to a real data server.
#include <gtest/gtest.h>

#include "dataclient/codec/request_builders.h"
#include "dataclient/codec/text_lines.h"
#include "tests/dataserver_net/raw_frames.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace kovra::testing_support {
namespace {

namespace rq = requests;

// Checks over a real socket that a connection is served only after it presents the server's token,
// and what happens to it until then. The fixture starts a server process and connects one client
// that is not yet authenticated; tests open further clients where a connection is expected to be
// closed or is compared with another. GoogleTest builds the fixture anew for each test, so a
// connection left refused or authenticated does not carry over.
class AuthenticationTest : public ::testing::Test {
  protected:
    DataServerProcess server;
    WireClient client;
    void SetUp() override { ASSERT_TRUE(client.Connect(server.Port())); }
};

TEST_F(AuthenticationTest, RightTokenGetsTheServersIdentity) {
    ASSERT_TRUE(client.Authenticate(server.Token()));
    const auto& text = client.LastAuthentication().Text;
    EXPECT_EQ(FindLineValue(text, "SDAUTSERVIDORNOME"), "KOVRA SERVIDOR DE DADOS OFICINA");
    // The version is compared as a number, so a later one also passes; std::stod throws on text
    // without a number, which fails the test too.
    EXPECT_GE(std::stod(FindLineValue(text, "SDAUTSERVIDORVERSAO")), 20210221.0);
    EXPECT_FALSE(FindLineValue(text, "SDAUTSERVIDORDESCRICAO").empty());
    EXPECT_GT(std::stoi(FindLineValue(text, "SDAUTSERVIDORTHREADID")), 0);
    auto reply = client.Call(rq::BCGetInfo("KOVRAUSUARIOS"));
    ASSERT_TRUE(reply);
    // The escapes are Latin-1 bytes, not UTF-8, and the comparison is byte for byte.
    EXPECT_NE(reply->Message, "Conex\xE3o n\xE3o autenticada.");
}

TEST_F(AuthenticationTest, AWrongTokenIsRefusedAndTheConnectionMayTryAgain) {
    auto wrong = server.Token();
    // Keeps the token's length but is certain to change it: a leading A becomes B, and any other
    // character becomes A.
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(client.Authenticate(wrong));
    EXPECT_NE(client.LastAuthentication().Result, 0);
    EXPECT_TRUE(client.Authenticate(server.Token())) << "the connection may try again";
    EXPECT_TRUE(client.Call(rq::BCGetInfo("KOVRAUSUARIOS")));
}

TEST_F(AuthenticationTest, AnythingButAuthenticatingFirstClosesTheConnection) {
    // Each request needs a fresh connection, because the one before it has been closed.
    for (const auto& request : {rq::BCGetInfo("KOVRAUSUARIOS"), rq::AIOpen("x.txt"),
                                rq::CreateHandles({{"EMPRESAS", 0}})}) {
        WireClient stranger;
        ASSERT_TRUE(stranger.Connect(server.Port()));
        EXPECT_FALSE(stranger.Call(request)) << request.Command;
        EXPECT_TRUE(stranger.WaitClosed()) << request.Command;
    }
    WireClient refused;
    ASSERT_TRUE(refused.Connect(server.Port()));
    EXPECT_FALSE(refused.Authenticate("AAAAAAAAAAAAAAAAAAAAAAA"));
    // A refused token leaves the connection unauthenticated, so an ordinary request after it still
    // closes the connection.
    EXPECT_FALSE(refused.Call(rq::BCGetInfo("KOVRAUSUARIOS")));
    EXPECT_TRUE(refused.WaitClosed());
    ASSERT_TRUE(client.Authenticate(server.Token()));
    EXPECT_TRUE(client.Call(rq::BCGetInfo("KOVRAUSUARIOS"))) << "others are served meanwhile";
}

TEST_F(AuthenticationTest, RequestsBeforeAuthenticatingAreAnsweredOneAtATime) {
    // Authentication requests sent at once, none read: the server answers
    // the first and waits for the client to take it before the next.
    std::string many;
    for (int number = 1; number <= 400; ++number) {
        many += Framed(
            Compressed(NumberedEnvelope(rq::Authenticate("AAAAAAAAAAAAAAAAAAAAAAA"), number)));
    }
    ASSERT_LT(many.size(), 128u * 1024u);
    ASSERT_TRUE(client.SendRaw(many));
    for (int number = 1; number <= 400; ++number) {
        auto reply = client.ReadReply();
        ASSERT_TRUE(reply) << number;
        // Matching numbers in sending order show that no reply was dropped, repeated or overtaken
        // by another.
        EXPECT_EQ(reply->RequestNumber, number);
    }
    ASSERT_TRUE(client.Authenticate(server.Token()));
}

TEST_F(AuthenticationTest, EachConnectionAuthenticatesOnItsOwn) {
    ASSERT_TRUE(client.Authenticate(server.Token()));
    WireClient other;
    ASSERT_TRUE(other.Connect(server.Port()));
    ASSERT_TRUE(other.Authenticate(server.Token()));
    // Two connections open together must report different thread ids.
    EXPECT_NE(FindLineValue(other.LastAuthentication().Text, "SDAUTSERVIDORTHREADID"),
              FindLineValue(client.LastAuthentication().Text, "SDAUTSERVIDORTHREADID"));
}

}  // namespace
}  // namespace kovra::testing_support

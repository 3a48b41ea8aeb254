// Authentication and the refusal of everything before it, over a real
// connection to a real data server.
#include <gtest/gtest.h>

#include "dataclient/codec/request_builders.h"
#include "dataclient/codec/text_lines.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace kovra::testing_support {
namespace {

namespace rq = requests;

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
    EXPECT_GE(std::stod(FindLineValue(text, "SDAUTSERVIDORVERSAO")), 20210221.0);
    EXPECT_FALSE(FindLineValue(text, "SDAUTSERVIDORDESCRICAO").empty());
    EXPECT_GT(std::stoi(FindLineValue(text, "SDAUTSERVIDORTHREADID")), 0);
    auto reply = client.Call(rq::BCGetInfo("KOVRAUSUARIOS"));
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->Message, "Conex\xE3o n\xE3o autenticada.");
}

TEST_F(AuthenticationTest, WrongTokenIsRefusedAndRequestsStayRefused) {
    auto wrong = server.Token();
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(client.Authenticate(wrong));
    EXPECT_NE(client.LastAuthentication().Result, 0);
    for (const auto& request : {rq::BCGetInfo("KOVRAUSUARIOS"), rq::AIOpen("x.txt"),
                                rq::CreateHandles({{"EMPRESAS", 0}})}) {
        auto reply = client.Call(request);
        ASSERT_TRUE(reply) << request.Command;
        EXPECT_NE(reply->ResultCode, 0) << request.Command;
        EXPECT_EQ(reply->Message, "Conex\xE3o n\xE3o autenticada.");
    }
    EXPECT_TRUE(client.Authenticate(server.Token())) << "the connection may try again";
}

TEST_F(AuthenticationTest, EachConnectionAuthenticatesOnItsOwn) {
    ASSERT_TRUE(client.Authenticate(server.Token()));
    WireClient other;
    ASSERT_TRUE(other.Connect(server.Port()));
    auto reply = other.Call(rq::BCGetInfo("KOVRAUSUARIOS"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Message, "Conex\xE3o n\xE3o autenticada.");
    ASSERT_TRUE(other.Authenticate(server.Token()));
    EXPECT_NE(FindLineValue(other.LastAuthentication().Text, "SDAUTSERVIDORTHREADID"),
              FindLineValue(client.LastAuthentication().Text, "SDAUTSERVIDORTHREADID"));
}

}  // namespace
}  // namespace kovra::testing_support

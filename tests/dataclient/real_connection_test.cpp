// Connecting, authenticating and the request discipline against the real server.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "dataclient/record_block.h"
#include "dataclient/server_error.h"
#include "foundation/event_pump.h"
#include "foundation/testing/counting_event_pump.h"
#include "tests/dataclient/real_server_fixture.h"

namespace kovra::testing_support {
namespace {

// Takes one client through connecting, refusal, reconnecting and disconnecting against a running
// server, judged by what a caller can observe: the order of callbacks, the active and accepted
// flags, error codes and the messages shown. Callbacks and settings go onto the shared client
// before Connect(), because they take effect during the attempt. The last two tests look inside a
// single request's wait, one through a replaced event pump and the other through the wait-cursor
// callback.
class RealConnectionTest : public RealServerFixture {};

TEST_F(RealConnectionTest, ConnectsAuthenticatesAndDisconnectsWithTheNotifications) {
    std::vector<std::string> seen;
    client.OnConnected = [&](TCD& c) { seen.push_back("connected " + c.ServerName()); };
    client.OnDeactivating = [&](TCD&) { seen.push_back("deactivating"); };
    client.OnDisconnected = [&](TCD&) { seen.push_back("disconnected"); };
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(client.ServerName().empty());
    EXPECT_GE(client.ServerVersion(), 20200416);
    std::vector<std::string> lines;
    client.StatusLines(lines);
    // Fatal on purpose: the checks below index the first two lines, and three lines at least keep
    // back() distinct from both.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Servidor : 127.0.0.1   " + client.ServerName() + " ", 0), 0u);
    EXPECT_EQ(lines[1], "Porta : " + std::to_string(ServedPort()));
    EXPECT_EQ(lines.back(), "Cliente Ativo");
    client.Deactivate();
    EXPECT_FALSE(client.IsActive());
    // ServerName() is read again after Deactivate(), so this also requires the name to outlast the
    // connection.
    EXPECT_EQ(seen, (std::vector<std::string>{"connected " + client.ServerName(), "deactivating",
                                              "disconnected"}));
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(RealConnectionTest, AWrongTokenIsDisconnectedWithoutAMessage) {
    client.Installation().AccessToken = "WRONGTOKEN0000000000000";
    int connected = 0;
    client.OnConnected = [&](TCD&) { ++connected; };
    EXPECT_FALSE(Connect());
    // The drop may not have been processed when Connect() returns, so events are pumped before the
    // state is checked.
    PumpUntil([&] { return !client.IsActive(); });
    EXPECT_FALSE(client.IsActive());
    EXPECT_FALSE(client.Accepted());
    EXPECT_EQ(connected, 0);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(RealConnectionTest, AServerTheProgramRefusesIsDisconnected) {
    client.OnConnected = [](TCD& c) { c.SetAccepted(false); };
    EXPECT_FALSE(Connect());
    EXPECT_FALSE(client.IsActive());
}

TEST_F(RealConnectionTest, AFailureInsideOnConnectedRefusesTheServerAndStaysInside) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::vector<std::string> shown;
    };
    // Each row pairs what the callback throws with what the user must see: nothing more for a
    // server error, the exception's own text for a standard one, and a plain "Erro" for a thrown
    // int, which carries no text. Accented letters are single-byte hex escapes, which swallow any
    // hex digits that follow, so split the literal if the next letter is a to f.
    const std::vector<Case> cases = {
        {"shown already", [] { throw EServidorDadosError(kErrHandleNotFound); }, {}},
        {"any other",
         [] { throw std::runtime_error("Confer\xEAncia falhou"); },
         {"E:Confer\xEAncia falhou"}},
        {"not even an exception", [] { throw 7; }, {"E:Erro"}},
    };
    for (const Case& c : cases) {
        messages.Clear();
        int disconnected = 0;
        client.OnConnected = [&](TCD&) { c.fail(); };
        client.OnDisconnected = [&](TCD&) { ++disconnected; };
        EXPECT_NO_THROW(EXPECT_FALSE(Connect())) << c.name;
        EXPECT_FALSE(client.IsActive()) << c.name;
        EXPECT_FALSE(client.Accepted()) << c.name;
        EXPECT_EQ(disconnected, 1) << c.name;
        EXPECT_EQ(messages.KindsAndTexts(), c.shown) << c.name;
    }
    // With the throwing callback gone the same client connects, so earlier refusals leave nothing
    // behind that blocks a later attempt.
    client.OnConnected = nullptr;
    EXPECT_TRUE(Connect());
}

TEST_F(RealConnectionTest, SettingsAreReadAtEveryActivate) {
    ASSERT_TRUE(Connect());
    client.Deactivate();
    server->Stop();
    PointAt(server->Port(), "localhost");
    server->Restart();
    ASSERT_TRUE(Connect());
    // The host changed while the client was inactive, so seeing it here proves the second
    // activation read the settings afresh.
    EXPECT_EQ(client.Address(), "localhost");
}

TEST_F(RealConnectionTest, ARefusedConnectionIsShownWithItsCategoryAndNumber) {
    server->Stop();
    EXPECT_FALSE(Connect());
    EXPECT_EQ(client.SocketErrorCategory(), 3);
    EXPECT_EQ(client.SocketErrorCode(), 10061);
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{
                  "E:Erro no Cliente de Dados.\rCategoria : Conex\xE3o n\xE3o completada.\r"
                  "Nro do Erro : 10061  Conex\xE3o recusada ou servidor n\xE3o encontrado"});
}

TEST_F(RealConnectionTest, ARequestMadeDuringAnotherOnesWaitIsRefusedSilently) {
    ASSERT_TRUE(Connect());
    tBlocoRegClienteBC table(300, "ESPERA", &client);
    ASSERT_TRUE(table.Open("Testes\\Espera.Dat", false, false, 0, false, nullptr, false, false));
    tBlocoRegClienteBC other(300, "ESPERA", &client);
    int inner = -1;
    int innerCode = -1;
    CountingEventPump pump([&](int call) {
        // Only the first pump call makes the nested requests; later calls during the same wait do
        // nothing. The error code is copied at once, before the outer request can change it.
        if (call != 1) return;
        inner = table.CountKeys("", true);
        innerCode = client.LastErrorCode();
        EXPECT_FALSE(other.GetInfo());
    });
    // Declared after the pump, so it is destroyed first and the pump is never in use after its own
    // lifetime.
    ScopedEventPump use(pump);
    // The outer request must still receive its own answer, 1, despite the two refused inside its
    // wait.
    EXPECT_EQ(table.ClientCount(), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(innerCode, kErrBusy);
    EXPECT_GE(pump.Calls(), 1);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(RealConnectionTest, TheWaitCursorShowsOnlyWhileAReplyIsAwaitedAndWhenWanted) {
    ASSERT_TRUE(Connect());
    std::vector<bool> cursor;
    client.OnWaitCursor = [&](bool waiting) { cursor.push_back(waiting); };
    tBlocoRegClienteBC table(300, "CURSOR", &client);
    EXPECT_FALSE(table.GetInfo());  // not open: an ordinary false answer
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    client.SetWaitCursor(false);
    table.GetInfo();
    // Still the two entries from the first request: with the cursor switched off, the second one
    // reported neither start nor end.
    EXPECT_EQ(cursor.size(), 2u);
}

}  // namespace
}  // namespace kovra::testing_support

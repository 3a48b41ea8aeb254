// A connection that has not authenticated may send only small frames and must
// authenticate in its login time; past either it is closed, without the
// server holding memory for it, and everyone else is served as before.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "dataclient/codec/request_builders.h"
#include "tests/dataserver_net/process_memory.h"
#include "tests/dataserver_net/raw_frames.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace kovra::testing_support {
namespace {

namespace rq = requests;
using std::chrono::milliseconds;

// Tests the two limits on a connection that has not finished logging in, one on the size of what
// it sends and one on time, and that both are lifted afterwards. RequestOfSize builds envelopes of
// an exact plain size, which the raw frame helpers compress and frame, and the tests then wait for
// the server to close the connection or to answer. ExpectServed follows the hostile traffic with
// an ordinary client, and one test compares the server's resident memory before and after.
constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
// The longest wait for a close, well above the one-second login time that some tests set.
constexpr milliseconds kCloseWait{5000};

// A well-formed request of `size` plain bytes (its data may hold 9,999,999).
std::string RequestOfSize(std::size_t size, int number) {
    // Measures the envelope with one data byte and subtracts that byte, which leaves the fixed
    // part. If that were 100 bytes, a size of 65,537 would get 65,437 letters of data. The size
    // must be at least the fixed part, as the subtraction below is unsigned and would wrap.
    const std::size_t head = NumberedEnvelope(rq::AIWrite(1, "w"), number).size() - 1;
    return NumberedEnvelope(rq::AIWrite(1, std::string(size - head, 'w')), number);
}

// A failed ASSERT here leaves only this helper; the test is marked as failed, but its caller goes
// on.
void ExpectServed(const DataServerProcess& server) {
    WireClient other;
    ASSERT_TRUE(other.Connect(server.Port()));
    ASSERT_TRUE(other.Authenticate(server.Token()));
    ASSERT_TRUE(other.Call(rq::BCGetInfo("KOVRAUSUARIOS")));
}

TEST(LoginLimits, LargeBytesBeforeAuthenticatingCloseTheConnection) {
    DataServerProcess server;
    const std::string large = RequestOfSize(8 * kMiB, 7);
    // Repeated letters compress to very little, so the case just past 64 KiB, 65,537 plain bytes,
    // is small on the wire and exceeds the limit only when unpacked. The last case begins like a
    // real frame but never sends an end marker.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"frame declaring megabytes", Framed(Compressed(large))},
        {"frame not declaring its size", Framed(CompressedWithoutSize(large))},
        {"frame just past 64 KiB", Framed(Compressed(RequestOfSize(64 * kKiB + 1, 7)))},
        {"unframed bytes", std::string(200 * kKiB, 'j')},
        {"frame that never ends", std::string(kFrameStartMarker) + Compressed(large).substr(0, 16) +
                                      std::string(200 * kKiB, 'j')},
    };
    for (const auto& c : cases) {
        WireClient victim;
        ASSERT_TRUE(victim.Connect(server.Port()));
        victim.SendRaw(c.bytes);  // may fail once the server has closed
        EXPECT_TRUE(victim.WaitClosed(kCloseWait)) << c.what;
    }
    ExpectServed(server);
}

TEST(LoginLimits, SmallRequestsBeforeAndLargeOnesAfterAuthenticatingAreAnswered) {
    DataServerProcess server;
    WireClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(client.SendRaw(Framed(Compressed(RequestOfSize(60 * kKiB, 5)))));
    EXPECT_FALSE(client.ReadReply()) << "a request before authenticating closes the connection";
    EXPECT_TRUE(client.WaitClosed());
    // Drops the closed connection so that the same client object can connect again.
    client.Close();
    ASSERT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(client.Authenticate(server.Token()));
    // The same 8 MiB that closes an unauthenticated connection in the test above must be answered
    // here.
    ASSERT_TRUE(client.SendRaw(Framed(Compressed(RequestOfSize(8 * kMiB, 6)))));
    auto answered = client.ReadReply();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->RequestNumber, 6);
    EXPECT_NE(answered->Message, "Conex\xE3o n\xE3o autenticada.");
}

TEST(LoginLimits, FramesDeclaringMegabytesDoNotPinServerMemory) {
    DataServerProcess server;
    const std::string frame = Framed(Compressed(RequestOfSize(9 * kMiB, 9)));
    // Confirms that the frame is small on the wire, so only its unpacked size breaks the limit.
    ASSERT_LT(frame.size(), 64 * kKiB);
    // Serves one client before measuring, so memory the server takes on first use counts in the
    // base figure.
    ExpectServed(server);
    const std::size_t before = ResidentBytes(server.Pid());
    ASSERT_GT(before, 0u);
    std::vector<std::unique_ptr<WireClient>> victims;
    for (int i = 0; i < 16; ++i) {
        victims.push_back(std::make_unique<WireClient>());
        ASSERT_TRUE(victims.back()->Connect(server.Port()));
        victims.back()->SendRaw(frame);
    }
    for (auto& victim : victims)
        EXPECT_TRUE(victim->WaitClosed(milliseconds(2000)));
    ExpectServed(server);
    const std::size_t after = ResidentBytes(server.Pid());
    // Holding all the unpacked requests would take 16 times 9 MiB, or 144 MiB, far over the 64 MiB
    // of growth allowed.
    EXPECT_LT(after, before + 64 * kMiB) << "16 connections of 9 MiB each were held";
}

TEST(LoginLimits, ConnectionsThatDoNotAuthenticateInTimeAreClosed) {
    DataServerProcess server(DataServerProcess::Options{false, {"LOGIN_SECONDS=1"}});
    WireClient idle;
    WireClient refused;
    WireClient authenticated;
    ASSERT_TRUE(idle.Connect(server.Port()));
    ASSERT_TRUE(refused.Connect(server.Port()));
    ASSERT_TRUE(authenticated.Connect(server.Port()));
    ASSERT_TRUE(authenticated.Authenticate(server.Token()));
    // A refused attempt must not count as a login: this connection has to be closed like the idle
    // one.
    EXPECT_FALSE(refused.Authenticate("AAAAAAAAAAAAAAAAAAAAAAA"));
    EXPECT_TRUE(idle.WaitClosed(kCloseWait));
    EXPECT_TRUE(refused.WaitClosed(kCloseWait));
    // Waits past the one-second login time, so the authenticated connection has certainly outlived
    // it.
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_TRUE(authenticated.Call(rq::BCGetInfo("KOVRAUSUARIOS")))
        << "an authenticated connection has no time limit";
}

// With checked access the token alone is not enough: until an office user
// logs in, the connection keeps the small frames and the login time.
TEST(LoginLimits, WithCheckedAccessTheLimitsLastUntilTheLogin) {
    DataServerProcess server(DataServerProcess::Options{
        true, {"CHECK_ACCESS=1", "LOGIN_DELAY_MS=1", "LOGIN_SECONDS=1"}});
    WireClient tokenOnly;
    WireClient large;
    WireClient loggedIn;
    // All three present the token, but only loggedIn goes on to log in; the other two show that
    // the token alone does not lift the limits.
    for (WireClient* client : {&tokenOnly, &large, &loggedIn}) {
        ASSERT_TRUE(client->Connect(server.Port()));
        ASSERT_TRUE(client->Authenticate(server.Token()));
    }
    auto login = loggedIn.Call(rq::KovraLogin("4", "daniel123"));
    // Success is an empty message; the reply is tested first because there may be none.
    ASSERT_TRUE(login && login->Message.empty());
    large.SendRaw(Framed(Compressed(RequestOfSize(64 * kKiB + 1, 7))));
    EXPECT_TRUE(large.WaitClosed(kCloseWait)) << "a large frame before the login";
    EXPECT_TRUE(tokenOnly.WaitClosed(kCloseWait)) << "no login within the login time";
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_TRUE(loggedIn.Call(rq::FileExists("BREDAS\\NYGSR")))
        << "a logged-in connection has no time limit";
}

}  // namespace
}  // namespace kovra::testing_support

/*
 * Drives an AsioConnection against real loopback sockets and checks what it reports. The fixture's
 * handlers note each connect, read, close and error in Reports, while PumpUntil gives the
 * connection its turns on the test thread. The peer's side blocks, so it runs on a thread of its
 * own, and that thread is joined before the test ends.
 */
#include "dataclient/asio_connection.h"

#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dataclient/socket_error.h"

namespace kovra {
namespace {

using namespace std::chrono_literals;

// Records what the connection reported.
struct Reports {
    int connected = 0;
    int readable = 0;
    int closed = 0;
    std::vector<std::pair<int, int>> errors;
    // Grows over all reads and is not reset by a second open, so a test compares it with the whole
    // text expected so far.
    std::string received;
};

class AsioConnectionTest : public testing::Test {
  protected:
    void SetUp() override {
        connection_.SetHandlers({
            [this] { ++reports_.connected; },
            [this] {
                ++reports_.readable;
                std::string bytes(connection_.PendingBytes(), '\0');
                const long got = connection_.Read(bytes.data(), bytes.size());
                // A read that yields nothing or an error adds no bytes; the cast to size_t is only
                // reached with a positive count.
                if (got > 0) reports_.received.append(bytes.data(), static_cast<size_t>(got));
            },
            [this] { ++reports_.closed; },
            [this](int category, int number) { reports_.errors.emplace_back(category, number); },
        });
    }

    // Drives the connection until the condition holds (the deadline only keeps
    // a broken build from hanging).
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // The condition is tested before the first turn, so one that already holds returns true
        // without running any I/O.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            connection_.RunIo(10ms);
        }
        return true;
    }

    AsioConnection connection_;
    Reports reports_;
};

// A loopback peer on a free port that accepts one connection.
class Peer {
  public:
    // Port 0 lets the system choose a free port. The acceptor listens from here on, so a client
    // may connect before Accept is called: the connection waits in the queue.
    Peer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {}
    int Port() const { return acceptor_.local_endpoint().port(); }
    asio::ip::tcp::socket Accept() { return acceptor_.accept(); }

  private:
    // Declared before the acceptor, which is built on it and has to be destroyed first.
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
};

TEST_F(AsioConnectionTest, ConnectsExchangesBytesAndReportsThePeerClosing) {
    Peer peer;
    std::string peerGot;
    std::thread server([&] {
        auto socket = peer.Accept();
        asio::write(socket, asio::buffer(std::string("hello")));
        char buffer[3];
        // Blocks until all three bytes are in, so the peer closes only after the client has sent
        // "abc".
        asio::read(socket, asio::buffer(buffer));
        peerGot.assign(buffer, 3);
        socket.close();
    });
    connection_.OpenAsync("127.0.0.1", peer.Port(), {});
    EXPECT_TRUE(connection_.IsConnecting());
    ASSERT_TRUE(PumpUntil([&] { return reports_.received == "hello"; }));
    EXPECT_EQ(reports_.connected, 1);
    EXPECT_TRUE(connection_.IsOpen());
    EXPECT_EQ(connection_.Send("abc", 3), 3);
    ASSERT_TRUE(PumpUntil([&] { return reports_.closed > 0; }));
    // Joining first makes the server thread's write to peerGot visible here and free of a race.
    server.join();
    EXPECT_EQ(peerGot, "abc");
    EXPECT_FALSE(connection_.IsOpen());
    EXPECT_EQ(reports_.closed, 1);
    // An orderly close by the peer counts as a close and not as an error.
    EXPECT_TRUE(reports_.errors.empty());
    EXPECT_EQ(connection_.Send("x", 1), -1);
}

// A peer that resets the connection (rather than closing it) is a receive
// error with its number, reported after the close.
TEST_F(AsioConnectionTest, APeerResettingTheConnectionIsAReceiveError) {
    Peer peer;
    std::thread server([&] {
        auto socket = peer.Accept();
        asio::write(socket, asio::buffer(std::string("hi")));
        // Gives the client time to read "hi" before the reset, which can discard bytes not yet
        // read.
        std::this_thread::sleep_for(50ms);
        // Lingering with a time of zero makes close() send a reset instead of the normal end of
        // stream.
        socket.set_option(asio::socket_base::linger(true, 0));
        socket.close();
    });
    connection_.OpenAsync("127.0.0.1", peer.Port(), {});
    ASSERT_TRUE(PumpUntil([&] { return reports_.received == "hi"; }));
    // Waits for the error and not for the close: the error comes last, so both are in by then.
    ASSERT_TRUE(PumpUntil([&] { return !reports_.errors.empty(); }));
    server.join();
    EXPECT_EQ(reports_.errors.front(), std::make_pair(int{kSocketErrorReceive}, 10054));
    EXPECT_EQ(reports_.closed, 1);
    EXPECT_FALSE(connection_.IsOpen());
}

TEST_F(AsioConnectionTest, RefusedConnectionIsAConnectErrorWithTheWindowsNumber) {
    int freePort;
    {
        // The acceptor closes with this block, which leaves a port number that nobody listens on.
        Peer closedSoon;
        freePort = closedSoon.Port();
    }
    connection_.OpenAsync("127.0.0.1", freePort, {});
    ASSERT_TRUE(PumpUntil([&] { return !reports_.errors.empty(); }));
    EXPECT_EQ(reports_.errors.front(), std::make_pair(int{kSocketErrorConnect}, 10061));
    EXPECT_EQ(reports_.connected, 0);
    // A connection that never opened is not reported as closed.
    EXPECT_EQ(reports_.closed, 0);
    EXPECT_FALSE(connection_.IsOpen());
    EXPECT_FALSE(connection_.IsConnecting());
}

TEST_F(AsioConnectionTest, UnknownHostIsAResolverError) {
    // The .invalid domain is reserved and never resolves.
    connection_.OpenAsync("no-such-host.invalid", 499, {});
    ASSERT_TRUE(PumpUntil([&] { return !reports_.errors.empty(); }));
    EXPECT_EQ(reports_.errors.front().first, kSocketErrorConnect);
    // Resolvers fail in different ways from system to system, so any of the four Windows resolver
    // numbers will do.
    EXPECT_GE(reports_.errors.front().second, 11001);
    EXPECT_LE(reports_.errors.front().second, 11004);
}

TEST_F(AsioConnectionTest, CloseByOwnerNotifiesOnceAndAllowsOpeningAgain) {
    Peer peer;
    std::thread server([&] {
        auto first = peer.Accept();
        auto second = peer.Accept();
        asio::write(second, asio::buffer(std::string("again")));
        char byte;
        std::error_code ignored;
        // Keeps the second socket open until the client closes it. The end of stream then lands in
        // the error code; thrown out of this thread, it would end the program.
        asio::read(second, asio::buffer(&byte, 1), ignored);
    });
    // The name may also resolve to ::1, where the peer does not listen; the connection then has to
    // go on to 127.0.0.1.
    connection_.OpenAsync("localhost", peer.Port(), {});
    ASSERT_TRUE(PumpUntil([&] { return reports_.connected == 1; }));
    connection_.Close();
    connection_.Close();
    // Counted without pumping in between: Close reports at once, and closing again adds nothing.
    EXPECT_EQ(reports_.closed, 1);
    connection_.OpenAsync("127.0.0.1", peer.Port(), {});
    ASSERT_TRUE(PumpUntil([&] { return reports_.received == "again"; }));
    EXPECT_EQ(reports_.connected, 2);
    connection_.Close();
    server.join();
    EXPECT_EQ(reports_.closed, 2);
}

}  // namespace
}  // namespace kovra

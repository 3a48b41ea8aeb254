// Many clients at once: each connection is served, and the replies of one
// never reach another.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "dataclient/codec/request_builders.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace kovra::testing_support {
namespace {

TEST(ManyConnections, TwoHundredClientsEachDoingRequests) {
    constexpr int kClients = 200;
    constexpr int kRequests = 10;
    DataServerProcess server;
    std::vector<WireClient> clients(kClients);
    // All connected and authenticated before anyone starts: they are open at once.
    for (auto& client : clients) {
        ASSERT_TRUE(client.Connect(server.Port()));
        ASSERT_TRUE(client.Authenticate(server.Token()));
    }
    std::atomic<int> answered{0}, mismatched{0};
    std::vector<std::thread> threads;
    for (auto& client : clients) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRequests; ++i) {
                int expected = client.NextRequestNumber();
                auto reply = client.Call(requests::BCGetInfo("KOVRAUSUARIOS"));
                if (!reply) return;
                if (reply->RequestNumber != expected) ++mismatched;
                ++answered;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(answered.load(), kClients * kRequests);
    EXPECT_EQ(mismatched.load(), 0);
}

}  // namespace
}  // namespace kovra::testing_support

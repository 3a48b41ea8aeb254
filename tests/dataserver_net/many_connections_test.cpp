// Many clients at once: each connection is served, and the replies of one
// never reach another.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "dataclient/codec/request_builders.h"
#include "protocol/data_events.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace kovra::testing_support {
namespace {

// Opens two hundred connections to one server and drives each from its own thread, first with
// plain requests and then with inserts that all the others must see as events. Both tests finish
// connecting before they start a thread, and join the threads before reading the totals. Threads
// share only atomic counters and otherwise use their own client, so no lock is needed; failures
// inside them show up as a total that is too low.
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
        // The captured reference names the element of clients itself, which outlives the thread
        // because all threads are joined below.
        threads.emplace_back([&] {
            for (int i = 0; i < kRequests; ++i) {
                // Read before the call, which takes this number and moves the counter on.
                int expected = client.NextRequestNumber();
                auto reply = client.Call(requests::BCGetInfo("KOVRAUSUARIOS"));
                // A lost connection ends this thread early, and the total then stays below 200
                // times 10, or 2000.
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

// Every entry of a table gets an event for every insert, its own included,
// whichever connection made it.
TEST(ManyConnections, TwoHundredClientsSeeEachOthersInsertsAsEvents) {
    constexpr int kClients = 200;
    constexpr const char* kTable = "EVENTOS200";
    DataServerProcess server;
    std::vector<WireClient> clients(kClients);
    std::vector<int> entries(kClients);
    for (int c = 0; c < kClients; ++c) {
        ASSERT_TRUE(clients[c].Connect(server.Port()));
        ASSERT_TRUE(clients[c].Authenticate(server.Token()));
        // Every client enters the table before the first insert, so each entry is due all 200
        // events.
        auto reply = clients[c].Call(requests::BCUserEnter(kTable, "", true, 0, true, true, false));
        ASSERT_TRUE(reply);
        RecordBlockReply block;
        ASSERT_EQ(ParseRecordBlockReply(reply->Data, block), CodecError::None);
        ASSERT_TRUE(block.Ok) << block.Text;
        // Kept because the flush at the end asks for events by this entry number.
        entries[c] = block.FirstValue;
    }
    std::atomic<int> inserted{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        // The index is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([&, c] {
            // Keys run from CHAVE0 to CHAVE199, so each insert can be told apart in the events.
            auto key = "CHAVE" + std::to_string(c);
            auto reply = clients[c].Call(
                requests::BCHandleNew(kTable, 1, false, true, key, "\"" + key + "\""));
            RecordBlockReply block;
            if (reply && reply->ResultCode == 0 &&
                ParseRecordBlockReply(reply->Data, block) == CodecError::None && block.Ok) {
                ++inserted;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Stops here if an insert failed, as the event counts below would then prove nothing.
    ASSERT_EQ(inserted.load(), kClients);
    for (int c = 0; c < kClients; ++c) {
        auto reply = clients[c].Call(requests::BCFlushEventos(kTable, entries[c]));
        ASSERT_TRUE(reply);
        RecordBlockReply block;
        ASSERT_EQ(ParseRecordBlockReply(reply->Data, block), CodecError::None);
        tBlocoRegEventoDadosComp events;
        events.ParseEvents(block.Body);
        // A set ignores repeated keys, so reaching 200 means that every client's insert was seen
        // at least once, not that each came exactly once.
        std::set<std::string> keys;
        for (int32_t i = 0; i < events.Count(); ++i) {
            if (events.Event(i)->Kind == 1) keys.insert(events.EventKey(i));
        }
        EXPECT_EQ(keys.size(), static_cast<std::size_t>(kClients)) << "client " << c;
    }
}

}  // namespace
}  // namespace kovra::testing_support

// Data events and in-memory locks across real connections.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>

#include "dataclient/codec/text_lines.h"
#include "foundation/comma_list.h"
#include "tests/dataserver/store_wire.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;

// Members stand in the order in which Events fills them, which is not the order on the wire: there
// the key is the third field and the kind the fourth.
struct ParsedEvent {
    int Handle, Id, Kind;
    std::string Key;
};

// Splits a flushed body into events, one per line, keeping their order. Each value is a comma list
// of handle, id, quoted key and kind. std::stoi throws if a numeric field holds no number, so such
// a line does not pass as zero.
std::vector<ParsedEvent> Events(const std::string& body) {
    std::vector<ParsedEvent> events;
    for (const auto& [marker, value] : ParseNameValueLines(body)) {
        EXPECT_EQ(marker, "@!&EVTDADOSCOMP*&%");
        events.push_back({std::stoi(FieldOf(1, value, ',', true)),
                          std::stoi(FieldOf(2, value, ',', true)),
                          std::stoi(FieldOf(4, value, ',', true)), FieldOf(3, value, ',', true)});
    }
    return events;
}

// Both connections enter before anything changes, so each entry gathers the same two events: the
// insert made by one and the event raised by the other. Each is flushed with the entry number its
// own Enter returned.
TEST(StoreEvents, EveryConnectionSeesTheChangesOfTheOthersAndItsOwn) {
    DataServerProcess server;
    const char* table = "KOVRAMENSCTB";
    const char* file = "Kovra\\Mensagens\\KovraConversas.Dat";
    StoreWire a(server), b(server);
    int entryA = a.Enter(table, file);
    int entryB = b.Enter(table, file);
    auto inserted = a.Block(rq::BCHandleNew(table, 0, false, true, "$CNV$_K,1", "\"x\""));
    // The raised event names the inserted record's handle and carries kind 100, which must arrive
    // unchanged and after the insert's kind 1.
    b.Block(rq::BCGeraEvento(table, inserted.FirstValue, 0, 100, "$CNV$_K,1"));
    for (auto [client, entry] : {std::pair{&a, entryA}, {&b, entryB}}) {
        auto events = Events(client->Block(rq::BCFlushEventos(table, entry)).Body);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].Kind, 1);
        EXPECT_EQ(events[0].Handle, inserted.FirstValue);
        EXPECT_EQ(events[0].Key, "$CNV$_K,1") << "a comma inside the quoted key stays";
        EXPECT_EQ(events[1].Kind, 100);
    }
}

TEST(StoreEvents, ALockGoesWhenItsConnectionDrops) {
    DataServerProcess server;
    const char* lock = "KOVRAMENSCTBLOCK";
    StoreWire watcher(server);
    // The watcher enters before the lock is taken, so its entry records both the insert and the
    // later removal.
    int entry = watcher.Enter(lock);
    {
        StoreWire holder(server);
        holder.Enter(lock);
        ASSERT_TRUE(holder.Block(rq::BCHandleNew(lock, 0, false, true, "$CNV$_9", "")).Ok);
        EXPECT_TRUE(watcher.Block(rq::BCKeyRead(lock, "$CNV$_9", false)).Ok);
        holder.Client().Close();  // dies without unlocking or leaving
    }
    // The server learns of the closed socket in its own time, so the lock is polled, with up to
    // 200 pauses of 10 ms, about two seconds plus the round trips.
    bool released = false;
    for (int attempt = 0; attempt < 200 && !released; ++attempt) {
        released = !watcher.Block(rq::BCKeyRead(lock, "$CNV$_9", false)).Ok;
        if (!released) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(released);
    auto events = Events(watcher.Block(rq::BCFlushEventos(lock, entry)).Body);
    // The first event is the holder's insert. The second, kind 3, is the removal that the dropped
    // connection caused, told to the watcher like an ordinary one.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].Kind, 3);
    // Taking the same key again shows that the lock is really free, not just missing from reads.
    EXPECT_TRUE(watcher.Block(rq::BCHandleNew(lock, 0, false, true, "$CNV$_9", "")).Ok);
}

TEST(StoreEvents, TwoHundredConnectionsInsertingAndFlushingSeeEveryInsert) {
    constexpr int kClients = 200;
    DataServerProcess server;
    const char* table = "KOVRAANUNCCTB";
    const char* file = "Kovra\\Anuncios\\KovraAnuncios.Dat";
    std::vector<std::unique_ptr<StoreWire>> clients;
    std::vector<int> entries;
    // All clients enter before the first thread starts. An entry made after some inserts could not
    // be expected to hold events for them, and the comparison with the full set would fail.
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<StoreWire>(server));
        entries.push_back(clients.back()->Enter(table, file));
    }
    // Each thread writes only its own element of seen and handles, so these vectors need no lock.
    // Only the failure counter and the barrier are shared.
    std::vector<std::set<int>> seen(kClients);
    std::vector<int> handles(kClients);
    std::atomic<int> failures{0};
    std::barrier allInserted(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            auto& client = clients[i]->Client();
            auto key = "$ANC$_" + std::to_string(i);
            auto reply = client.Call(rq::BCHandleNew(table, 0, false, true, key, "\"a\""));
            RecordBlockReply parsed;
            if (!reply || ParseRecordBlockReply(reply->Data, parsed) != CodecError::None ||
                !parsed.Ok) {
                ++failures;
            }
            handles[i] = parsed.FirstValue;
            // Flushing while others still insert and after all did: nothing is
            // lost or handed out twice.
            for (int round = 0; round < 3; ++round) {
                // Round 0 flushes while inserts may still be running. A thread reaches the barrier
                // only after its own insert was answered, so the flush in round 1 must bring
                // whatever round 0 missed, and round 2 would expose events handed out again.
                if (round == 1) allInserted.arrive_and_wait();
                auto flushed = client.Call(rq::BCFlushEventos(table, entries[i]));
                if (!flushed) {
                    ++failures;
                    return;
                }
                ParseRecordBlockReply(flushed->Data, parsed);
                for (const auto& event : Events(parsed.Body)) {
                    // The set refuses a handle it already holds, so a repeated event counts as a
                    // failure, as does a kind other than insert.
                    if (event.Kind != 1 || !seen[i].insert(event.Handle).second) ++failures;
                }
            }
        });
    }
    // Joining first makes the threads' writes to seen and handles visible here.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    std::set<int> all(handles.begin(), handles.end());
    // A size of 200 proves that no two inserts were given the same handle. Without that, the
    // comparison below could pass with fewer events than inserts.
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kClients));
    for (int i = 0; i < kClients; ++i)
        EXPECT_EQ(seen[i], all) << "entry of client " << i;
    // The clients are still connected and none has left, so the table counts all 200.
    EXPECT_EQ(clients[0]->Block(rq::BCThreadsCount(table)).SecondValue, kClients);
}

}  // namespace
}  // namespace kovra::testing_support

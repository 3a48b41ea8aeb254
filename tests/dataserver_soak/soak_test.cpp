// The soak: workstations doing what Kovra does (section loads, one-second
// event flushes, posts with attachments, readings, downloads) beside hostile
// connections (garbage, unfinished frames, bombs, slow readers, floods,
// crafted tables, side-file spellings, parameter floods). At the end every
// acknowledged insert and file is present and intact, no event was lost for
// a live entry, the server's memory is back near its base line, and it stops
// cleanly (a sanitizer finding would end it otherwise).
//
// KOVRA_SOAK_SECONDS (default 30) and KOVRA_SOAK_WORKSTATIONS (default 40)
// set its length and size; scripts/soak runs 600 s with 200 workstations.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/codec/text_lines.h"
#include "foundation/comma_list.h"
#include "tests/dataserver_net/process_memory.h"
#include "tests/dataserver_net/raw_frames.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kShared = "SOAKCONVERSAS";
constexpr const char* kSharedFile = "Soak\\conversas.dat";
constexpr int kPiece = 524288;
// What the connections held must be given back up to this: the idle tables
// and their page caches (one per workstation), the folder listings and the
// sanitizer's own bookkeeping of a larger heap stay.
constexpr std::size_t kMemoryMargin = std::size_t{128} << 20;

int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// A client that counts what went wrong instead of failing the test at once.
class Station {
  public:
    explicit Station(int port) : port_(port) {}

    bool Open(const std::string& token) {
        return client_.Connect(port_) && client_.Authenticate(token);
    }

    std::optional<ReplyEnvelope> Ok(RequestEnvelope request) {
        auto reply = client_.Call(std::move(request));
        if (!reply || reply->ResultCode != 0) {
            ++failures;
            return std::nullopt;
        }
        return reply;
    }

    std::optional<RecordBlockReply> Block(RequestEnvelope request) {
        auto reply = Ok(std::move(request));
        if (!reply) return std::nullopt;
        blockData_ = std::move(reply->Data);
        RecordBlockReply parsed;
        if (ParseRecordBlockReply(blockData_, parsed) != CodecError::None) {
            ++failures;
            return std::nullopt;
        }
        return parsed;
    }

    std::optional<IndividualFileReply> File(RequestEnvelope request) {
        auto reply = Ok(std::move(request));
        if (!reply) return std::nullopt;
        fileData_ = std::move(reply->Data);
        IndividualFileReply parsed;
        if (ParseIndividualFileReply(fileData_, parsed) != CodecError::None) {
            ++failures;
            return std::nullopt;
        }
        return parsed;
    }

    bool Upload(const std::string& path, const std::string& bytes) {
        auto created = File(rq::AICreateSingle(path));
        if (!created || created->Result <= 0) return false;
        const int number = created->Result;
        File(rq::AITruncate(number));
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
            auto piece = std::string_view(bytes).substr(at, kPiece);
            auto written = File(rq::AIWrite(number, piece));
            if (!written || written->Result != static_cast<int>(piece.size())) return false;
        }
        auto closed = File(rq::AIClose(number));
        return closed && closed->Result == 1;
    }

    std::optional<std::string> Download(const std::string& path) {
        auto opened = File(rq::AIOpen(path));
        if (!opened || opened->Result <= 0) return std::nullopt;
        const int number = opened->Result;
        std::string bytes;
        for (;;) {
            auto piece = File(rq::AIRead(number, kPiece));
            if (!piece) return std::nullopt;
            if (piece->Result <= 0) break;
            bytes.append(piece->Data.substr(0, static_cast<std::size_t>(piece->Result)));
        }
        File(rq::AIClose(number));
        return bytes;
    }

    // Handles of records inserted (kind 1) in the events of a flush.
    void TakeEvents(int entry, std::set<int>& inserted) {
        auto flushed = Block(rq::BCFlushEventos(kShared, entry));
        if (!flushed) return;
        for (const auto& [marker, value] : ParseNameValueLines(flushed->Body)) {
            if (std::atoi(FieldOf(4, value, ',', true).c_str()) == 1) {
                inserted.insert(std::atoi(FieldOf(1, value, ',', true).c_str()));
            }
        }
    }

    WireClient& Client() { return client_; }
    int failures = 0;

  private:
    int port_;
    WireClient client_;
    std::string blockData_;
    std::string fileData_;
};

struct Posted {
    std::string Key;
    int Handle = 0;
};

// What one workstation was told the server keeps.
struct Acknowledged {
    std::vector<Posted> Messages;              // in its own conversation table
    std::map<std::string, std::string> Files;  // attachments by path
    std::set<int> SeenInShared;                // insert events on the shared table
    int Failures = 0;
};

std::string RandomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

void RunWorkstation(int port, const std::string& token, int number, Clock::time_point end,
                    std::barrier<>& entered, std::mutex& sharedLock, std::set<int>& shared,
                    Acknowledged& out) {
    Station station(port);
    std::mt19937 random(static_cast<unsigned>(number));
    const bool open = station.Open(token);
    auto sharedEntry =
        open ? station.Block(rq::BCUserEnter(kShared, kSharedFile, true, 0, true, true, true))
             : std::nullopt;
    entered.arrive_and_wait();
    if (!open || !sharedEntry) {
        out.Failures = 1;
        entered.arrive_and_drop();
        return;
    }
    const std::string own = "SOAKMSG" + std::to_string(number);
    const std::string ownFile = "Soak\\Mensagens\\msg" + std::to_string(number) + ".dat";
    station.Block(rq::BCUserEnter(own, ownFile, true, 0, true, true, true));
    int posts = 0;
    auto nextFlush = Clock::now();
    while (Clock::now() < end) {
        if (Clock::now() >= nextFlush) {
            station.TakeEvents(sharedEntry->FirstValue, out.SeenInShared);
            nextFlush += milliseconds(1000);
        }
        switch (random() % 6) {
            case 0: {  // a section load
                station.Block(rq::BCIndexReadBlock(kShared, 0, 500));
                break;
            }
            case 1: {  // a post with its attachment
                const std::string key =
                    "W" + std::to_string(number) + "_" + std::to_string(++posts);
                auto inserted = station.Block(rq::BCHandleNew(own, 1, false, true, key, "\"msg\""));
                if (inserted && inserted->Ok) out.Messages.push_back({key, inserted->FirstValue});
                const std::string path = "Soak\\Anexos\\" + key + ".bin";
                auto bytes = RandomBytes(random, 1000 + random() % 200000);
                if (station.Upload(path, bytes)) out.Files[path] = std::move(bytes);
                break;
            }
            case 2: {  // a conversation everyone sees
                auto inserted =
                    station.Block(rq::BCHandleNew(kShared, 1, false, true, "", "\"conversa\""));
                if (inserted && inserted->Ok) {
                    std::lock_guard guard(sharedLock);
                    shared.insert(inserted->FirstValue);
                }
                break;
            }
            case 3: {  // a reading
                station.Block(rq::BCGeraEvento(kShared, 1, 0, 100, "LIDA"));
                break;
            }
            case 4: {  // a download
                if (!out.Files.empty()) {
                    auto it = out.Files.begin();
                    std::advance(it, static_cast<long>(random() % out.Files.size()));
                    auto bytes = station.Download(it->first);
                    if (!bytes || *bytes != it->second) ++station.failures;
                }
                break;
            }
            default:
                station.Block(rq::BCGetInfo(own));
                break;
        }
        std::this_thread::sleep_for(milliseconds(50 + random() % 200));
    }
    // Everything inserted before every workstation stopped reaches this entry.
    entered.arrive_and_wait();
    station.TakeEvents(sharedEntry->FirstValue, out.SeenInShared);
    out.Failures = station.failures;
}

std::string CraftedTable() {
    auto path = std::filesystem::temp_directory_path() /
                ("kovra-soak-crafted-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE kovra_records(handle INTEGER PRIMARY KEY, id, key, data, owner);"
                 "CREATE TRIGGER t AFTER INSERT ON kovra_records BEGIN SELECT 1; END;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    return bytes;
}

// One hostile connection after another until the end; answers how many were
// refused or closed as they should be, and how many were not.
void RunHostile(int port, const std::string& token, Clock::time_point end,
                std::atomic<int>& stopped, std::atomic<int>& notStopped) {
    std::mt19937 random(7);
    std::vector<std::unique_ptr<WireClient>> lingering;
    const std::string crafted = CraftedTable();
    int kind = 0;
    auto expect = [&](bool ok) {
        ++(ok ? stopped : notStopped);
        if (!ok) std::printf("soak: hostile connection of kind %d was not stopped\n", kind);
    };
    for (int round = 0; Clock::now() < end; ++round) {
        auto client = std::make_unique<WireClient>();
        if (!client->Connect(port)) continue;
        kind = round % 8;
        if (kind == 0) {  // garbage before authenticating
            client->SendRaw(RandomBytes(random, 200000));
            expect(client->WaitClosed(milliseconds(30000)));
        } else if (kind == 1) {  // a request other than the authentication
            client->SendMessage(NumberedEnvelope(rq::BCGetInfo(kShared), 1));
            expect(client->WaitClosed(milliseconds(30000)));
        } else if (!client->Authenticate(token)) {
            // Past the connections allowed from one address it is closed at once.
            expect(client->WaitClosed(milliseconds(30000)));
        } else if (kind == 2) {  // a bomb
            std::string bomb = NumberedEnvelope(rq::AIWrite(1, ""), 5);
            bomb.resize(96u << 20, 'B');
            client->SendRaw(Framed(Compressed(bomb, 3)));
            expect(client->WaitClosed(milliseconds(30000)));
        } else if (kind == 3) {  // an unfinished frame, left hanging
            auto frame = Framed(Compressed(NumberedEnvelope(rq::BCGetInfo(kShared), 9)));
            client->SendRaw(frame.substr(0, frame.size() / 2));
            if (lingering.size() < 10) lingering.push_back(std::move(client));
        } else if (kind == 4) {  // a slow reader: many pieces asked, none read
            auto opened = client->Call(rq::AIOpen("Soak\\grande.bin"));
            IndividualFileReply file;
            if (opened && ParseIndividualFileReply(opened->Data, file) == CodecError::None &&
                file.Result > 0) {
                std::string batch;
                for (int i = 0; i < 40; ++i) {
                    batch += Framed(
                        Compressed(NumberedEnvelope(rq::AISeek(file.Result, 0), 100 + 2 * i)));
                    batch += Framed(
                        Compressed(NumberedEnvelope(rq::AIRead(file.Result, kPiece), 101 + 2 * i)));
                }
                client->SendRaw(batch);
                if (lingering.size() < 10) lingering.push_back(std::move(client));
            }
        } else if (kind == 5) {  // a crafted table file
            auto created = client->Call(
                rq::AICreateSingle("Soak\\Envios\\t" + std::to_string(round) + ".dat"));
            IndividualFileReply file;
            if (created && ParseIndividualFileReply(created->Data, file) == CodecError::None &&
                file.Result > 0) {
                client->Call(rq::AIWrite(file.Result, crafted));
                client->Call(rq::AIClose(file.Result));
            }
            auto entered = client->Call(
                rq::BCUserEnter("X", "Soak\\Envios\\t" + std::to_string(round) + ".dat", true, 0,
                                true, true, true));
            expect(entered && entered->ResultCode != 0);
        } else if (kind == 6) {  // the shared table's log by another spelling
            auto reply = client->Call(rq::AICreateSingle("SOAK\\Conversas.dat-wal\\", 71));
            expect(reply && reply->ResultCode != 0);
        } else {  // a request of a million empty parameter lines
            auto request = rq::BCGetInfo(kShared);
            request.Params.assign(1000000, {"a", ""});
            auto reply = client->Call(request);
            expect(reply && reply->ResultCode != 0);
        }
        std::this_thread::sleep_for(milliseconds(100));
    }
}

TEST(Soak, WorkstationsAndHostileConnectionsTogether) {
    const int seconds = Setting("KOVRA_SOAK_SECONDS", 30);
    const int workstations = Setting("KOVRA_SOAK_WORKSTATIONS", 40);
    // The server's sanitizer keeps little freed memory aside and hands free
    // memory back to the system, so its resident size shows what it holds.
    std::string sanitizer = "quarantine_size_mb=16:allocator_release_to_os_interval_ms=100";
    if (const char* given = std::getenv("ASAN_OPTIONS"))
        sanitizer = std::string(given) + ":" + sanitizer;
    ::setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    DataServerProcess server;
    {
        Station setup(server.Port());
        ASSERT_TRUE(setup.Open(server.Token()));
        for (const char* folder : {"Soak", "Soak\\Mensagens", "Soak\\Anexos", "Soak\\Envios"})
            ASSERT_TRUE(setup.Ok(rq::CriaDir(folder)));
        std::mt19937 random(1);
        ASSERT_TRUE(setup.Upload("Soak\\grande.bin", RandomBytes(random, 4 * kPiece)));
    }
    const std::size_t baseLine = ResidentBytes(server.Pid());
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::barrier<> entered(workstations);
    std::mutex sharedLock;
    std::set<int> shared;
    std::vector<Acknowledged> results(static_cast<std::size_t>(workstations));
    std::atomic<int> stopped{0}, notStopped{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < workstations; ++i) {
        threads.emplace_back(RunWorkstation, server.Port(), server.Token(), i, end,
                             std::ref(entered), std::ref(sharedLock), std::ref(shared),
                             std::ref(results[static_cast<std::size_t>(i)]));
    }
    std::thread hostile(RunHostile, server.Port(), server.Token(), end, std::ref(stopped),
                        std::ref(notStopped));
    for (auto& thread : threads)
        thread.join();
    hostile.join();

    int failures = 0;
    std::size_t messages = 0, files = 0;
    for (const auto& result : results) {
        failures += result.Failures;
        EXPECT_EQ(result.SeenInShared, shared) << "insert events lost for a live entry";
    }
    EXPECT_EQ(failures, 0) << "requests of well-behaved workstations failed";
    EXPECT_EQ(notStopped.load(), 0) << "hostile connections that were not stopped";
    EXPECT_GT(stopped.load(), 0);

    // Every connection has ended: the memory they held is given back.
    std::this_thread::sleep_for(milliseconds(1000));
    const std::size_t after = ResidentBytes(server.Pid());
    EXPECT_LT(after, baseLine + kMemoryMargin) << "memory did not return to its base line";
    EXPECT_EQ(server.Stop(), 0) << "the server did not stop cleanly (a sanitizer finding?)";

    // After a restart: every acknowledged insert and file, intact.
    server.Restart();
    Station check(server.Port());
    ASSERT_TRUE(check.Open(server.Token()));
    for (int i = 0; i < workstations; ++i) {
        const auto& result = results[static_cast<std::size_t>(i)];
        const std::string own = "SOAKMSG" + std::to_string(i);
        check.Block(rq::BCUserEnter(own, "Soak\\Mensagens\\msg" + std::to_string(i) + ".dat", true,
                                    0, true, true, true));
        for (const auto& posted : result.Messages) {
            auto read = check.Block(rq::BCKeyRead(own, posted.Key, false));
            EXPECT_TRUE(read && read->Ok && read->FirstValue == posted.Handle) << posted.Key;
            ++messages;
        }
        for (const auto& [path, bytes] : result.Files) {
            EXPECT_EQ(check.Download(path), bytes) << path;
            ++files;
        }
    }
    EXPECT_EQ(check.failures, 0);
    check.Client().Close();
    std::printf(
        "soak: %d s, %d workstations, %zu messages, %zu files, %zu shared inserts, "
        "%d hostile connections stopped; resident %zu MiB at start, %zu MiB at the end\n",
        seconds, workstations, messages, files, shared.size(), stopped.load(), baseLine >> 20,
        after >> 20);
    EXPECT_EQ(server.Stop(), 0) << "the server did not stop cleanly (a sanitizer finding?)";
}

}  // namespace
}  // namespace kovra::testing_support

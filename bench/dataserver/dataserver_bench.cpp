// Figures of kovra-dataserver on loopback beside redis on the same machine:
//   - one client's no-op round trip ("BCGetInfo") vs redis-benchmark -c 1 PING_INLINE;
//   - read requests per second with 50 clients ("BCHandleRead") vs -c 50 GET;
//   - durable inserts per second ("BCHandleNew" into a table with a file), 1 and 50 clients.
// Goals: the no-op round trip at most 1.4 times redis's, reads at least half of redis's.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/dataserver/redis_baseline.h"
#include "dataclient/codec/request_builders.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace kovra;
using Clock = std::chrono::steady_clock;
namespace rq = requests;
using testing_support::DataServerProcess;
using testing_support::WireClient;

constexpr const char* kReadTable = "BENCHLEITURA";
constexpr const char* kReadFile = "Bench\\Leitura.Dat";
constexpr const char* kInsertTable = "BENCHINSERCAO";
constexpr const char* kInsertFile = "Bench\\Insercao.Dat";
constexpr int kReadRecords = 100;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Only an unset variable gives the fallback. Text that atof cannot read becomes 0, which makes
// Throughput end where it starts, so its workers send nothing.
double SecondsFromEnv(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text ? std::atof(text) : fallback;
}

void Connect(WireClient& client, const DataServerProcess& server) {
    if (!client.Connect(server.Port()) || !client.Authenticate(server.Token())) {
        std::fprintf(stderr, "cannot connect to the data server\n");
        std::exit(1);
    }
}

// For setup requests, which must succeed: a missing reply, a nonzero result code or data that does
// not parse ends the whole program, so callers use the block unchecked. The measured loops use
// client.Call directly and skip this parsing.
RecordBlockReply Block(WireClient& client, const RequestEnvelope& request) {
    RecordBlockReply block;
    auto reply = client.Call(request);
    if (!reply || reply->ResultCode != 0 ||
        ParseRecordBlockReply(reply->Data, block) != CodecError::None) {
        std::fprintf(stderr, "request %d failed: %s\n", request.Command,
                     reply ? reply->Message.c_str() : "no reply");
        std::exit(1);
    }
    return block;
}

void Enter(WireClient& client, const char* table, const char* file) {
    Block(client, rq::BCUserEnter(table, file, true, 0, true, true, false));
}

struct Latency {
    double MeanMicros = 0, P50Micros = 0, P99Micros = 0;
};

// Sends one request at a time over one connection, so each sample is a full round trip with
// nothing queued ahead of it. The request is built once, outside the clock.
Latency NoOpRoundTrip(const DataServerProcess& server, int count) {
    WireClient client;
    Connect(client, server);
    Enter(client, "BENCHNOOP", "");
    auto request = rq::BCGetInfo("BENCHNOOP");
    // A tenth of the count goes first unmeasured (2,000 calls for 20,000), which keeps the first
    // calls on a new connection out of the samples.
    for (int i = 0; i < count / 10; ++i)
        client.Call(request);
    std::vector<double> micros;
    micros.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto start = Clock::now();
        if (!client.Call(request)) std::exit(1);
        micros.push_back(Seconds(Clock::now() - start) * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    Latency latency;
    for (double m : micros)
        latency.MeanMicros += m / count;
    // The samples are sorted by now, so a percentile is an index: of 20,000 samples the median is
    // element 10,000 and p99 is element 19,800. The count must be at least 1 for these to exist.
    latency.P50Micros = micros[count / 2];
    latency.P99Micros = micros[count * 99 / 100];
    return latency;
}

// Each of `clients` connections repeats its request for `seconds`; answers requests per second.
template <typename MakeRequest>
double Throughput(const DataServerProcess& server, int clients, double seconds, const char* table,
                  const char* file, MakeRequest makeRequest) {
    // Sized once and not grown afterwards. Thread c uses only connections[c], so no connection is
    // shared, and all are connected and entered before the clock starts.
    std::vector<WireClient> connections(clients);
    for (auto& client : connections) {
        Connect(client, server);
        Enter(client, table, file);
    }
    std::atomic<long> done{0};
    std::atomic<bool> go{false}, failed{false};
    // The real end is set below, before go. stopAt is not atomic: the workers read it only after
    // they have seen go true, and that atomic store and load put the write before their reads.
    auto stopAt = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            while (!go)
                std::this_thread::yield();
            for (long i = 0; Clock::now() < stopAt; ++i) {
                // The request is built inside the timed loop, so its cost is part of the figure.
                // All the threads call the same makeRequest at once, so it must not change shared
                // state.
                auto reply = connections[c].Call(makeRequest(c, i));
                if (!reply || reply->ResultCode != 0) {
                    failed = true;
                    return;
                }
                ++done;
            }
        });
    }
    auto start = Clock::now();
    stopAt =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    go = true;
    for (auto& thread : threads)
        thread.join();
    if (failed) std::fprintf(stderr, "some requests failed\n");
    // The clock is read after the joins, so last requests that end after stopAt count in both the
    // number and the time: 30,000 requests in 3.01 s give about 9,967 per second.
    return static_cast<double>(done) / Seconds(Clock::now() - start);
}

std::vector<int> FillReadTable(const DataServerProcess& server) {
    WireClient client;
    Connect(client, server);
    Enter(client, kReadTable, kReadFile);
    std::vector<int> handles;
    for (int i = 0; i < kReadRecords; ++i) {
        auto key = "CHAVE" + std::to_string(i);
        auto block = Block(client, rq::BCHandleNew(kReadTable, 1, false, true, key,
                                                   "\"registro de leitura " + key + "\""));
        handles.push_back(block.FirstValue);
    }
    return handles;
}

void PrintRatio(const char* what, double ours, std::optional<double> theirs, const char* goal) {
    if (theirs) {
        std::printf("  %-44s %10.1f   redis %10.1f   ratio %.2f  (%s)\n", what, ours, *theirs,
                    ours / *theirs, goal);
    } else {
        std::printf("  %-44s %10.1f   (redis not available)\n", what, ours);
    }
}

}  // namespace

int main() {
    const double seconds = SecondsFromEnv("KOVRA_BENCH_SECONDS", 3.0);
    const int roundTrips = 20000;
    DataServerProcess server;
    bench::RedisBaseline redis;
    std::printf("kovra-dataserver on 127.0.0.1:%d, %.1f s per throughput figure\n", server.Port(),
                seconds);

    auto latency = NoOpRoundTrip(server, roundTrips);
    auto ping = redis.Run("PING_INLINE", 1, 100000);
    std::optional<double> redisMean, redisP50;
    if (ping) {
        // With one client waiting for each reply, the mean latency is the inverse of the rate:
        // 50,000 requests per second are 20 microseconds each.
        redisMean = 1e6 / ping->RequestsPerSecond;
        redisP50 = ping->P50Micros;
    }
    std::printf("no-op round trip, one client (microseconds; our p99 %.1f):\n", latency.P99Micros);
    PrintRatio("BCGetInfo mean vs PING_INLINE -c 1", latency.MeanMicros, redisMean, "goal <= 1.40");
    PrintRatio("BCGetInfo median vs PING_INLINE -c 1", latency.P50Micros, redisP50, "goal <= 1.40");

    auto handles = FillReadTable(server);
    double reads = Throughput(server, 50, seconds, kReadTable, kReadFile, [&](int c, long i) {
        // Adding the client number starts the clients on different records, and each then walks
        // through all hundred: client 49's request 60 reads handles[9], as 109 % 100 is 9.
        return rq::BCHandleRead(kReadTable, handles[(c + i) % handles.size()]);
    });
    std::printf("read requests per second, 50 clients:\n");
    auto get = redis.Run("GET", 50, 400000);
    PrintRatio("BCHandleRead vs GET -c 50", reads,
               get ? std::optional<double>(get->RequestsPerSecond) : std::nullopt, "goal >= 0.50");

    std::printf("durable inserts per second (table with a file):\n");
    for (int clients : {1, 50}) {
        double inserts =
            Throughput(server, clients, seconds, kInsertTable, kInsertFile, [&](int c, long i) {
                // The client number keeps the connections of one run apart, and the underscore
                // separates the two numbers: client 1's request 12 is K1_12, client 11's request 2
                // is K11_2.
                auto key = "K" + std::to_string(c) + "_" + std::to_string(i);
                return rq::BCHandleNew(kInsertTable, 1, false, true, key, "\"valor " + key + "\"");
            });
        std::printf("  BCHandleNew, %2d client(s) %27.1f\n", clients, inserts);
    }
    return 0;
}

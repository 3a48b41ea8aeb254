// Figures of the data client against kovra-dataserver on loopback:
//  - the no-op request round trip (a table's GetInfo), median and p99, beside
//    redis-benchmark -c 1 -t PING_INLINE on a private redis-server;
//  - 64 MiB uploads and downloads of random bytes and of text, beside raw
//    loopback throughput measured by this program.
// Goals: round trip at most 1.4x redis's with p99 at most twice its own median;
// random download at least half of raw loopback.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/dataclient/loopback_throughput.h"
#include "bench/dataclient/redis_latency.h"
#include "dataclient/record_block.h"
#include "dataclient/tcd.h"
#include "tests/support/data_server_process.h"

namespace kovra::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kTransferBytes = size_t{64} << 20;

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    return values[at];
}

std::string RandomBytes(size_t size) {
    std::mt19937_64 random(42);
    std::string bytes(size, '\0');
    for (size_t i = 0; i + 8 <= size; i += 8) {
        const uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
}

std::string TextBytes(size_t size) {
    static const char* words[] = {"Empresa",  "Guia",          "Folha",  "Pagamento",
                                  "Imposto",  "ICMS",          "Recibo", "2021",
                                  "Mar\xE7o", "Contabilidade", "Fiscal", "Pessoal"};
    std::mt19937 random(7);
    std::string text;
    text.reserve(size + 64);
    int column = 0;
    while (text.size() < size) {
        text += words[random() % 12];
        text += std::to_string(random() % 1000);
        if (++column % 9 == 0) {
            text += "\r\n";
        } else {
            text += ' ';
        }
    }
    text.resize(size);
    return text;
}

struct Transfer {
    double UploadMBs = 0;
    double DownloadMBs = 0;
};

double MBs(size_t bytes, Clock::duration elapsed) {
    return static_cast<double>(bytes) / (1 << 20) / std::chrono::duration<double>(elapsed).count();
}

void MeasureRoundTrips(TCD& client);
void MeasureTransfers(TCD& client);

Transfer MeasureTransfer(TCD& client, const std::string& bytes, const char* path) {
    Transfer best;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        if (!client.WriteStreamToFile(path, bytes)) std::printf("upload failed\n");
        best.UploadMBs = std::max(best.UploadMBs, MBs(bytes.size(), Clock::now() - start));
        std::string back;
        start = Clock::now();
        const bool read = client.ReadFileToStream(path, back);
        const auto elapsed = Clock::now() - start;  // the check below is not the download
        if (!read || back != bytes) {
            std::printf("download failed\n");
        }
        best.DownloadMBs = std::max(best.DownloadMBs, MBs(bytes.size(), elapsed));
    }
    return best;
}

int Run(bool transfersOnly) {
    testing_support::DataServerProcess server;
    const auto folder = std::filesystem::temp_directory_path() / "kovra-bench-dataclient";
    std::filesystem::create_directories(folder);
    TCD client;
    client.SetWorkingFolder(folder);
    std::ofstream(client.SettingsFile(), std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
    client.Installation().AccessToken = server.Token();
    client.Activate();
    while (client.Connecting())
        client.ProcessEvents();
    if (!client.IsActive()) {
        std::printf("could not connect to kovra-dataserver\n");
        return 1;
    }

    if (!transfersOnly) MeasureRoundTrips(client);
    MeasureTransfers(client);
    client.Deactivate();
    std::filesystem::remove_all(folder);
    return 0;
}

void MeasureRoundTrips(TCD& client) {
    tBlocoRegClienteBC table(300, "BENCH", &client);
    table.Open("", false, false, 0, false, nullptr, false, false);
    for (int i = 0; i < 2000; ++i)
        table.GetInfo();
    std::vector<double> micros;
    constexpr int kRoundTrips = 50000;
    micros.reserve(kRoundTrips);
    for (int i = 0; i < kRoundTrips; ++i) {
        const auto start = Clock::now();
        table.GetInfo();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const double median = Percentile(micros, 0.5);
    const double p99 = Percentile(micros, 0.99);
    std::printf("no-op round trip (BCGetInfo), %d requests: median %.1f us, p99 %.1f us\n",
                kRoundTrips, median, p99);

    const auto redis = MeasureRedisPingInline(100000);
    if (redis) {
        std::printf(
            "redis-benchmark -c 1 -t PING_INLINE: %.0f req/s (%.1f us per request), p50 %.0f "
            "us, p99 %.0f us\n",
            redis->RequestsPerSecond, 1e6 / redis->RequestsPerSecond, redis->P50Ms * 1000,
            redis->P99Ms * 1000);
        std::printf(
            "  median / redis p50: %.2fx (goal <= 1.40x); our p99 / our median: %.2fx (goal <= "
            "2)\n",
            median / (redis->P50Ms * 1000), p99 / median);
    } else {
        std::printf("redis-server or redis-benchmark not available: no baseline\n");
    }
}

void MeasureTransfers(TCD& client) {
    double loopback = 0;
    for (int i = 0; i < 3; ++i) {
        loopback = std::max(loopback, MeasureLoopbackThroughput(size_t{256} << 20, 524288));
    }
    std::printf("raw loopback throughput (512 KiB writes): %.0f MB/s\n", loopback);
    const Transfer random = MeasureTransfer(client, RandomBytes(kTransferBytes), "BenchRandom.bin");
    std::printf(
        "64 MiB random: upload %.0f MB/s, download %.0f MB/s (%.2f of loopback, goal >= 0.5)\n",
        random.UploadMBs, random.DownloadMBs, random.DownloadMBs / loopback);
    const Transfer text = MeasureTransfer(client, TextBytes(kTransferBytes), "BenchText.txt");
    std::printf("64 MiB text:   upload %.0f MB/s, download %.0f MB/s\n", text.UploadMBs,
                text.DownloadMBs);
}

}  // namespace
}  // namespace kovra::bench

// With "transfers", only the transfer figures.
int main(int argc, char** argv) {
    return kovra::bench::Run(argc > 1 && std::string(argv[1]) == "transfers");
}

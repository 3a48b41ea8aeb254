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
#include <sstream>
#include <string>
#include <vector>

#include "bench/dataclient/loopback_throughput.h"
#include "bench/dataclient/redis_latency.h"
#include "dataclient/record_block.h"
#include "dataclient/tcd.h"
#include "tests/support/data_server_process.h"

#include <sys/resource.h>
#include <unistd.h>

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

// Medians over the rounds; the ratio is the median of each round's download
// over the raw loopback throughput measured just before it, so that both sides
// of it see the same moment of the machine.
struct Transfer {
    double UploadMBs = 0;
    double DownloadMBs = 0;
    double LoopbackMBs = 0;
    double Ratio = 0;
};

double MBs(size_t bytes, Clock::duration elapsed) {
    return static_cast<double>(bytes) / (1 << 20) / std::chrono::duration<double>(elapsed).count();
}

void MeasureRoundTrips(TCD& client);
void MeasureTransfers(TCD& client);
void MeasureDownloads(TCD& client, pid_t server);

// User plus system CPU seconds of this process, and of another one by its
// /proc entry.
double OwnCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command's closing parenthesis; utime and stime are the
    // 12th and 13th of them.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The uploads come first, so that the downloads read a file at rest, not one the
// server's disk is still writing back. Downloads go into one stream kept across
// rounds, as raw loopback reads into one buffer: the first touch of fresh memory
// costs a page fault per 4 KiB, which on a virtual machine takes longer than the
// transfer itself.
Transfer MeasureTransfer(TCD& client, const std::string& bytes, const char* path,
                         bool besideLoopback) {
    constexpr int kRounds = 7;
    std::vector<double> uploads, downloads, loopbacks, ratios;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        if (!client.WriteStreamToFile(path, bytes)) std::printf("upload failed\n");
        uploads.push_back(MBs(bytes.size(), Clock::now() - start));
    }
    std::string back;
    for (int round = 0; round < kRounds; ++round) {
        const double loopback =
            besideLoopback ? MeasureLoopbackThroughput(bytes.size(), 524288) : 0;
        const auto start = Clock::now();
        const bool read = client.ReadFileToStream(path, back);
        const auto elapsed = Clock::now() - start;  // the check below is not the download
        if (!read || back != bytes) {
            std::printf("download failed\n");
        }
        downloads.push_back(MBs(bytes.size(), elapsed));
        loopbacks.push_back(loopback);
        ratios.push_back(loopback > 0 ? downloads.back() / loopback : 0);
    }
    return {Percentile(uploads, 0.5), Percentile(downloads, 0.5), Percentile(loopbacks, 0.5),
            Percentile(ratios, 0.5)};
}

enum class Mode { All, Transfers, Downloads };

int Run(Mode mode) {
    testing_support::DataServerProcess server;
    const auto folder = std::filesystem::temp_directory_path() / "kovra-bench-dataclient";
    std::filesystem::create_directories(folder);
    TCD client;
    client.SetWorkingFolder(folder);
    std::ofstream(client.SettingsFile(), std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
    client.Installation().AccessToken = server.Token();
    // As the installation file of our own server says.
    client.Installation().RequestsInFlight = 2;
    client.Activate();
    while (client.Connecting())
        client.ProcessEvents();
    if (!client.IsActive()) {
        std::printf("could not connect to kovra-dataserver\n");
        return 1;
    }

    if (mode == Mode::Downloads) {
        MeasureDownloads(client, server.Pid());
    } else {
        if (mode == Mode::All) MeasureRoundTrips(client);
        MeasureTransfers(client);
    }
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
    std::printf("  p90 %.1f us, p95 %.1f us, p99.9 %.1f us\n", Percentile(micros, 0.9),
                Percentile(micros, 0.95), Percentile(micros, 0.999));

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
    const Transfer random =
        MeasureTransfer(client, RandomBytes(kTransferBytes), "BenchRandom.bin", true);
    std::printf("raw loopback throughput (64 MiB in 512 KiB writes): %.0f MB/s\n",
                random.LoopbackMBs);
    std::printf(
        "64 MiB random: upload %.0f MB/s, download %.0f MB/s (%.2f of loopback, goal >= 0.5)\n",
        random.UploadMBs, random.DownloadMBs, random.Ratio);
    const Transfer text =
        MeasureTransfer(client, TextBytes(kTransferBytes), "BenchText.txt", false);
    std::printf("64 MiB text:   upload %.0f MB/s, download %.0f MB/s\n", text.UploadMBs,
                text.DownloadMBs);
    std::printf("  (medians of 7 rounds; each round's download over the loopback just before)\n");
}

// Repeated random downloads into the same stream, with the CPU time each side
// spent on them: the figures to look at when the download falls behind loopback.
void MeasureDownloads(TCD& client, pid_t server) {
    const std::string bytes = RandomBytes(kTransferBytes);
    if (!client.WriteStreamToFile("BenchRandom.bin", bytes)) std::printf("upload failed\n");
    std::string back;
    constexpr int kRounds = 40;
    std::vector<double> rates;
    const double ownCpu = OwnCpuSeconds();
    const double serverCpu = ProcessCpuSeconds(server);
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        if (!client.ReadFileToStream("BenchRandom.bin", back)) std::printf("download failed\n");
        rates.push_back(MBs(bytes.size(), Clock::now() - start));
    }
    std::printf(
        "64 MiB random download, %d rounds: median %.0f MB/s, best %.0f MB/s; CPU per "
        "round: client %.1f ms, server %.1f ms\n",
        kRounds, Percentile(rates, 0.5), Percentile(rates, 1.0),
        (OwnCpuSeconds() - ownCpu) * 1e3 / kRounds,
        (ProcessCpuSeconds(server) - serverCpu) * 1e3 / kRounds);
    if (back != bytes) std::printf("download differs\n");
}

}  // namespace
}  // namespace kovra::bench

// With "transfers", only the transfer figures; with "downloads", repeated
// random downloads with their CPU times.
int main(int argc, char** argv) {
    using kovra::bench::Mode;
    const std::string mode = argc > 1 ? argv[1] : "";
    return kovra::bench::Run(mode == "transfers"   ? Mode::Transfers
                             : mode == "downloads" ? Mode::Downloads
                                                   : Mode::All);
}

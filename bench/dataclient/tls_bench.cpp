// Figures of the way to the data server, measured in one run against one
// kovra-dataserver that listens plain and with TLS on loopback:
//  - the no-op request round trip (a table's GetInfo) over TLS beside plain
//    TCP (goal: TLS median at most 1.3x plain);
//  - 64 MiB downloads over TLS beside plain TCP (goal: TLS at least 0.5x);
//  - plain downloads with one piece in flight beside two, and beside raw
//    loopback throughput (goal: one piece at least 0.5x of raw loopback).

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
#include "dataclient/record_block.h"
#include "dataclient/tcd.h"
#include "tests/support/data_server_process.h"

#include <unistd.h>

namespace kovra::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kTransferBytes = size_t{64} << 20;
constexpr int kRoundTrips = 20000;
constexpr int kRounds = 7;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MBs(size_t bytes, Clock::duration elapsed) {
    return static_cast<double>(bytes) / (1 << 20) / std::chrono::duration<double>(elapsed).count();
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

// A client of the server, plain or over TLS (pinning the office's certificate),
// in a folder of its own (two runs at once do not share one).
class BenchClient {
  public:
    BenchClient(const testing_support::DataServerProcess& server, bool tls, const char* name)
        : folder_(std::filesystem::temp_directory_path() /
                  (std::string(name) + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        client.SetWorkingFolder(folder_);
        std::ofstream(client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
        client.Installation().AccessToken = server.Token();
        client.Installation().UseTls = tls;
        client.Installation().TlsPort = server.TlsPort();
        client.Installation().TlsFingerprint = server.Fingerprint();
        client.Activate();
        while (client.Connecting())
            client.ProcessEvents();
    }
    ~BenchClient() {
        client.Deactivate();
        std::filesystem::remove_all(folder_);
    }

    TCD client;

  private:
    std::filesystem::path folder_;
};

double RoundTripMedianMicros(TCD& client) {
    tBlocoRegClienteBC table(300, "BENCH", &client);
    table.Open("", false, false, 0, false, nullptr, false, false);
    for (int i = 0; i < 2000; ++i)
        table.GetInfo();
    std::vector<double> micros;
    micros.reserve(kRoundTrips);
    for (int i = 0; i < kRoundTrips; ++i) {
        const auto start = Clock::now();
        table.GetInfo();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return Median(micros);
}

// Median MB/s of downloads of the file with that many pieces in flight.
double DownloadMBs(TCD& client, const std::string& bytes, int piecesInFlight) {
    client.Installation().RequestsInFlight = piecesInFlight;
    std::string back;
    std::vector<double> rates;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        const bool read = client.ReadFileToStream("BenchTls.bin", back);
        const auto elapsed = Clock::now() - start;
        if (!read || back != bytes) std::printf("download failed\n");
        rates.push_back(MBs(bytes.size(), elapsed));
    }
    return Median(rates);
}

// User plus system CPU seconds of a process, by its /proc entry.
double CpuSeconds(const std::string& process) {
    std::ifstream stat("/proc/" + process + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Downloads of one kind, many rounds, with the CPU each process spent on them.
void ProfileDownloads(const testing_support::DataServerProcess& server, BenchClient& client,
                      const std::string& bytes, const char* kind) {
    std::vector<double> rates;
    const std::string serverProcess = std::to_string(server.Pid());
    const double ownCpu = CpuSeconds("self");
    const double serverCpu = CpuSeconds(serverProcess);
    const auto start = Clock::now();
    for (int i = 0; i < 5; ++i)
        rates.push_back(DownloadMBs(client.client, bytes, 2));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double downloads = 5.0 * kRounds;
    const double ownSpent = CpuSeconds("self") - ownCpu;
    const double serverSpent = CpuSeconds(serverProcess) - serverCpu;
    std::printf("%s download, two pieces in flight, 35 rounds: median of medians %.0f MB/s\n", kind,
                Median(rates));
    std::printf("  CPU per download: client %.0f ms, server %.0f ms (busy %.0f%% and %.0f%%)\n",
                ownSpent * 1000 / downloads, serverSpent * 1000 / downloads, ownSpent * 100 / wall,
                serverSpent * 100 / wall);
}

// Only downloads, many rounds, TLS and then plain: the figures to profile
// when TLS falls behind (the client's figure includes the check of the bytes).
int RunDownloads(const testing_support::DataServerProcess& server, BenchClient& plain,
                 BenchClient& tls) {
    const std::string bytes = RandomBytes(kTransferBytes);
    if (!tls.client.WriteStreamToFile("BenchTls.bin", bytes)) std::printf("upload failed\n");
    ProfileDownloads(server, tls, bytes, "TLS");
    ProfileDownloads(server, plain, bytes, "plain");
    plain.client.DeleteServerFile("BenchTls.bin");
    return 0;
}

int Run(bool downloadsOnly) {
    testing_support::DataServerProcess server(testing_support::DataServerProcess::Options{
        .Demo = false, .ExtraSettings = {}, .Tls = true});
    BenchClient plain(server, false, "kovra-bench-plain");
    BenchClient tls(server, true, "kovra-bench-tls");
    if (!plain.client.Accepted() || !tls.client.Accepted()) {
        std::printf("could not connect to kovra-dataserver\n");
        return 1;
    }
    if (downloadsOnly) return RunDownloads(server, plain, tls);

    const double plainTrip = RoundTripMedianMicros(plain.client);
    const double tlsTrip = RoundTripMedianMicros(tls.client);
    std::printf(
        "no-op round trip (BCGetInfo), median of %d: plain %.1f us, TLS %.1f us: %.2fx "
        "(goal <= 1.30x)\n",
        kRoundTrips, plainTrip, tlsTrip, tlsTrip / plainTrip);

    const std::string bytes = RandomBytes(kTransferBytes);
    if (!plain.client.WriteStreamToFile("BenchTls.bin", bytes)) std::printf("upload failed\n");
    const double plainTwo = DownloadMBs(plain.client, bytes, 2);
    const double tlsTwo = DownloadMBs(tls.client, bytes, 2);
    std::printf(
        "64 MiB random download, two pieces in flight (median of %d): plain %.0f MB/s, "
        "TLS %.0f MB/s: %.2fx (goal >= 0.5x)\n",
        kRounds, plainTwo, tlsTwo, tlsTwo / plainTwo);
    const double tlsOne = DownloadMBs(tls.client, bytes, 1);
    std::printf("  TLS with one piece in flight: %.0f MB/s\n", tlsOne);

    const double loopback = MeasureLoopbackThroughput(kTransferBytes, 524288);
    const double plainOne = DownloadMBs(plain.client, bytes, 1);
    std::printf("raw loopback throughput (64 MiB in 512 KiB writes): %.0f MB/s\n", loopback);
    std::printf(
        "plain download, one piece in flight: %.0f MB/s (%.2f of loopback, goal >= 0.5); "
        "two pieces: %.0f MB/s (%.2f)\n",
        plainOne, plainOne / loopback, plainTwo, plainTwo / loopback);
    plain.client.DeleteServerFile("BenchTls.bin");
    return 0;
}

}  // namespace
}  // namespace kovra::bench

// With "downloads", only downloads, TLS and plain (for a profiler).
int main(int argc, char** argv) {
    return kovra::bench::Run(argc > 1 && std::string(argv[1]) == "downloads");
}

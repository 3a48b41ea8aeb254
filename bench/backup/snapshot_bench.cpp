// Snapshot figures of the demo office grown to 1,000 conversations of 20
// messages with 1 GiB of attachments and documents (KOVRA_BENCH_GIB scales
// the bytes):
//   - cp -a of the stopped office folder, and a snapshot of the stopped
//     office, and one of the served office (goal: at most 1.5 times cp -a);
//   - the longest wait of a request of 50 workstations inserting and reading
//     while the served snapshot runs, beside the same without it
//     (goal: under 50 ms).
// The office is made in KOVRA_BENCH_DIR (else the temporary folder).
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dataclient/codec/request_builders.h"
#include "dataserver/store/block_table.h"
#include "dataserver/store/demo_office.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace kovra;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
namespace rq = requests;
using testing_support::DataServerProcess;
using testing_support::RunDataServerProgram;
using testing_support::WireClient;

constexpr int kConversations = 1000;
constexpr int kMessages = 20;
constexpr int kDocuments = 200;
constexpr int kWorkstations = 50;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Pads with zeros on the left: Number(7, 6) gives "000007". The text of the value must not be
// longer than width, because the subtraction is unsigned and would wrap to a huge count.
std::string Number(int value, int width) {
    auto text = std::to_string(value);
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Pseudo-random bytes, the same on every run for the same seed. Each byte is the top eight bits of
// the state, since the low bits of such a generator modulo 2^32 repeat after short cycles. The
// factor on the seed is odd, so different seeds, negative ones included, start from different
// states.
std::string Filler(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// 1,000 conversations in the messages section, each with its tables (one
// made, the others copies of it: the snapshot does not care) and an
// attachment per message; documents make up the rest of the bytes.
void GrowOffice(const fs::path& office, double gib) {
    const double total = gib * (1024.0 * 1024.0 * 1024.0);
    // Four fifths of the bytes go to attachments and one fifth to documents, both sizes rounded
    // down: 1 GiB gives 20,000 attachments of 42,949 bytes and 200 documents of 1,073,741 bytes.
    const auto attachment = static_cast<std::size_t>(total * 0.8 / (kConversations * kMessages));
    const auto document = static_cast<std::size_t>(total * 0.2 / kDocuments);
    auto section =
        server::demo::OpenTable(office, "KOVRAMENSCTB", "Kovra\\Mensagens\\KovraConversas.Dat");
    fs::path model, modelReadings;
    const auto folder = office / "Kovra" / "Mensagens";
    const auto attachments = office / "Kovra" / "Anexos";
    fs::create_directories(attachments);
    for (int c = 0; c < kConversations; ++c) {
        const auto key = "BENCH" + Number(c, 6);
        const auto name = "KovraConversaID_" + key;
        section->Insert(key, "\"conversa de medida\"", server::IdMode::None, 0);
        section->LinkChild(key, {name, "Kovra\\Mensagens\\" + name + ".dat"});
        const auto messages = folder / (name + ".dat");
        const auto readings = folder / (name + "HV.dat");
        // The first conversation's two tables are filled row by row and become the model. Both
        // table objects end with this block, so the files are no longer in use here when the next
        // conversation copies them.
        if (c == 0) {
            server::BlockTable table(name, messages, "Kovra\\Mensagens\\" + name + ".dat");
            server::BlockTable seen(name + "HV", readings, "Kovra\\Mensagens\\" + name + "HV.dat");
            for (int m = 1; m <= kMessages; ++m) {
                table.Insert("", "\"mensagem " + std::to_string(m) + "\"", server::IdMode::Sequence,
                             0);
                // One row per message, keyed by the message number in ten digits and then the
                // user: message 1 gives "0000000001USRUSRCTB00001".
                seen.Insert(Number(m, 10) + "USRUSRCTB00001", "\"1\"", server::IdMode::None, 0);
            }
            model = messages;
            modelReadings = readings;
        } else {
            fs::copy_file(model, messages);
            fs::copy_file(modelReadings, readings);
            for (const auto& [from, to] :
                 {std::pair{model, messages}, std::pair{modelReadings, readings}}) {
                // A write-ahead log beside the model may hold rows that the main file does not
                // have yet, so it goes along under the name of the new table. Without it a copy
                // could lack messages.
                const fs::path log = from.string() + "-wal";
                if (fs::exists(log)) fs::copy_file(log, to.string() + "-wal");
            }
        }
        // Copied conversations get attachments of their own too. The seeds run from 1 to 20,000
        // without a repeat: message 20 of conversation 0 takes 20, message 1 of conversation 1
        // takes 21.
        for (int m = 1; m <= kMessages; ++m) {
            WriteFile(attachments / (name + "MSG" + Number(m, 6) + "ANX000001.dat"),
                      Filler(attachment, c * kMessages + m));
        }
    }
    const auto documents = office / "ARQUIVOSDIVERSOS" / "Bench";
    fs::create_directories(documents);
    // The negated index gives the seeds 0 to -199, apart from those of the attachments. The sync
    // after the loop has the kernel write the new files out now, so that this work does not weigh
    // on the timings that follow.
    for (int d = 0; d < kDocuments; ++d)
        WriteFile(documents / ("documento" + std::to_string(d) + ".pdf"), Filler(document, -d));
    ::sync();
}

// Wall time of one run of the data server program, its process start included. A failed run ends
// the bench, since its time would make the ratios meaningless.
double Timed(const std::vector<std::string>& args) {
    const auto started = Clock::now();
    auto result = RunDataServerProgram(args);
    const double took = Seconds(Clock::now() - started);
    if (result.ExitCode != 0) {
        std::fprintf(stderr, "%s failed: %s%s\n", args[0].c_str(), result.Out.c_str(),
                     result.Err.c_str());
        std::exit(1);
    }
    return took;
}

// The target must not exist yet: cp -a would put the copy inside an existing folder instead of
// making the folder itself.
double CopyWithCp(const fs::path& from, const fs::path& to) {
    const auto command = "cp -a '" + from.string() + "' '" + to.string() + "'";
    const auto started = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "cp -a failed\n");
        std::exit(1);
    }
    return Seconds(Clock::now() - started);
}

// Workstations inserting into and reading from their own tables; the longest
// wait of any request while `measuring` is set.
class Workload {
  public:
    // The threads start here and hold the server by reference until they are joined, so the server
    // must outlive this object.
    explicit Workload(const DataServerProcess& server) {
        for (int i = 0; i < kWorkstations; ++i)
            threads_.emplace_back([this, &server, i] { Run(server, i); });
    }
    // Each thread looks at stop_ between pairs of requests, so the join waits for the pair in
    // progress.
    ~Workload() {
        stop_ = true;
        for (auto& thread : threads_)
            thread.join();
    }
    // The longest wait and the requests served over the period.
    std::pair<double, long> Measure(const std::function<void()>& during) {
        // The figures are cleared before the flag goes up; the other way round, a request counted
        // early in the period could be wiped.
        longestUs_ = 0;
        requests_ = 0;
        measuring_ = true;
        during();
        measuring_ = false;
        return {longestUs_ / 1000.0, requests_.load()};
    }

  private:
    void Run(const DataServerProcess& server, int number) {
        WireClient client;
        if (!client.Connect(server.Port()) || !client.Authenticate(server.Token())) return;
        const auto table = "BENCHESTACAO" + std::to_string(number);
        client.Call(rq::BCUserEnter(table, "Bench\\Estacao" + std::to_string(number) + ".dat", true,
                                    0, true, true, true));
        for (int i = 0; !stop_; ++i) {
            // An insert and a read take turns. The read asks for a key this thread has already
            // sent: round 0 reads back K0, round 7 reads K3.
            for (auto request :
                 {rq::BCHandleNew(table, 1, false, true, "K" + std::to_string(i), "\"registro\""),
                  rq::BCKeyRead(table, "K" + std::to_string(i / 2), false)}) {
                const auto started = Clock::now();
                const bool during = measuring_;
                client.Call(request);
                // A request counts if the flag was up both before it was sent and after its reply.
                // One still waiting when the period ends is left out.
                if (!(during && measuring_)) continue;
                const long long us =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started)
                        .count();
                ++requests_;
                // Raises the shared maximum without a lock. A failed exchange reloads seen: with
                // 1200 in hand and 900 seen, another thread storing 1500 first ends the loop and
                // 1500 stays.
                long long seen = longestUs_;
                while (us > seen && !longestUs_.compare_exchange_weak(seen, us)) {
                }
            }
        }
    }

    std::atomic<bool> stop_{false}, measuring_{false};
    std::atomic<long long> longestUs_{0};
    std::atomic<long> requests_{0};
    std::vector<std::thread> threads_;
};

}  // namespace

int main() {
    const char* gibText = std::getenv("KOVRA_BENCH_GIB");
    const double gib = gibText != nullptr ? std::atof(gibText) : 1.0;
    const char* where = std::getenv("KOVRA_BENCH_DIR");
    // mkdtemp writes the final name over the six X's in this string, so the pattern must end with
    // them and be writable. The copies and snapshots go into that folder.
    std::string pattern = ((where != nullptr ? fs::path(where) : fs::temp_directory_path()) /
                           "kovra-bench-snapshot-XXXXXX")
                              .string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path work = pattern;

    // GrowOffice writes the tables directly, so the server is stopped first. It stays down until
    // Restart, which the cp and the snapshot of the stopped office depend on.
    DataServerProcess server({.Demo = true, .ExtraSettings = {}, .Tls = false, .Office = {}});
    server.Stop();
    const auto office = server.OfficeDir();
    const auto grown = Clock::now();
    GrowOffice(office, gib);
    std::printf("office grown to %d conversations of %d messages, %.2f GiB of files, in %.1f s\n",
                kConversations, kMessages, gib, Seconds(Clock::now() - grown));

    // Each copy once before, so both read from the same warm cache.
    CopyWithCp(office, work / "warm");
    fs::remove_all(work / "warm");
    // The baseline of the ratios below. Each copy is removed before the next is made, so the disk
    // holds one at a time.
    const double cp = CopyWithCp(office, work / "cp");
    fs::remove_all(work / "cp");
    const double stopped = Timed({"snapshot", office.string(), (work / "stopped").string()});
    fs::remove_all(work / "stopped");
    std::printf("cp -a of the stopped office:      %7.2f s\n", cp);
    std::printf("snapshot of the stopped office:   %7.2f s  (%.2f x cp -a; goal at most 1.5)\n",
                stopped, stopped / cp);

    server.Restart();
    double served = 0;
    {
        // The threads connect and open their tables during the first second, which stays outside
        // the figures. The closing brace joins them, so the verify below runs without their load.
        Workload workload(server);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto [quiet, quietRequests] =
            workload.Measure([] { std::this_thread::sleep_for(std::chrono::seconds(3)); });
        // The snapshot runs inside the callback, so the measured period lasts as long as the
        // snapshot program does, while the workstations keep sending from their own threads.
        const auto [busy, busyRequests] = workload.Measure([&] {
            served = Timed({"snapshot", office.string(), (work / "served").string()});
        });
        std::printf(
            "snapshot of the served office:    %7.2f s  (%.2f x cp -a), %d workstations "
            "writing\n",
            served, served / cp, kWorkstations);
        std::printf(
            "longest request of a workstation: %7.1f ms during the snapshot (%ld "
            "requests; goal under 50 ms), %.1f ms in 3 s without it (%ld requests)\n",
            busy, busyRequests, quiet, quietRequests);
    }
    // Reads the snapshot taken under load, which is why that one was not removed like the others.
    // A failed verify ends the program with exit code 1 through Timed.
    const double verify = Timed({"verify", (work / "served").string()});
    std::printf("verify of the snapshot:           %7.2f s\n", verify);
    server.Stop();
    fs::remove_all(work);
    return 0;
}

// A snapshot of a real server while 50 workstations write messages,
// attachments and documents: it verifies, it holds every write acknowledged
// before it started, and restored it serves the same data.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/dataserver/store_wire.h"
#include "tests/dataserver_backup/backup_test_files.h"

namespace kovra::testing_support {
namespace {

namespace fs = std::filesystem;
namespace rq = requests;
using Clock = std::chrono::steady_clock;

// Runs writers in parallel against one server, takes a snapshot in the middle and compares it with
// what had been acknowledged. Each Workstation owns a connection and a thread, and publishes its
// progress through Acknowledged; the test copies those counts before the snapshot starts and later
// checks messages up to them. Paths and contents are computed from the workstation and message
// numbers, so the checks rebuild the expected data instead of storing it. Two atomic flags shared
// by the threads end the writing and mark the time of the snapshot.
constexpr int kWorkstations = 50;
// Each workstation stops after this many messages, so the test stays short
// on a slow machine too.
constexpr int kMostMessages = 15;

// Pads with zeros on the left: Number(7, 6) gives 000007. The text must not be longer than width,
// because the unsigned subtraction would wrap to a huge count.
std::string Number(int value, int width) {
    auto text = std::to_string(value);
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

std::string TableName(int workstation) {
    return "KovraConversaID_BKW" + std::to_string(workstation);
}
std::string TableFile(int workstation) {
    return "Kovra\\Mensagens\\" + TableName(workstation) + ".dat";
}
std::string AttachmentPath(int workstation, int message) {
    return "Kovra\\Anexos\\" + TableName(workstation) + "MSG" + Number(message, 6) +
           "ANX000001.dat";
}
std::string DocumentPath(int workstation, int message) {
    return "Kovra\\Documentos\\W" + std::to_string(workstation) + "-" + std::to_string(message) +
           ".pdf";
}
// The pattern depends on both numbers, so a file swapped with its neighbour is noticed:
// workstation 1, message 2 starts at 31 + 14 = 45, and message 3 at 52.
std::string Bytes(int workstation, int message, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((workstation * 31 + message * 7 + static_cast<int>(i)) & 0xFF);
    return bytes;
}
// Client paths use backslashes, which are ordinary characters in a file name here, so they are
// turned into slashes before the test opens the file itself.
fs::path OnDisk(const fs::path& office, const std::string& clientPath) {
    auto path = clientPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return office / path;
}

// One workstation: a message, then its attachment, and a document every
// fifth message; remembers what the server acknowledged, and the longest
// wait of a request that overlapped the snapshot.
struct Workstation {
    int Number = 0;
    // Used by the main thread in Connect and afterwards by the workstation's own thread, so it
    // needs no lock.
    std::unique_ptr<StoreWire> Wire;
    // Guards Acknowledged, which the main thread polls while the workstation writes.
    std::mutex Lock;
    int Acknowledged = 0;  // messages with their files, 1 to Acknowledged
    std::atomic<long long> LongestPauseUs{0};

    // Connected one after the other, before any writes.
    void Connect(const DataServerProcess& server) {
        Wire = std::make_unique<StoreWire>(server);
        Wire->Enter(TableName(Number), TableFile(Number));
    }

    // A failed ASSERT returns from this function alone: the thread ends, Acknowledged keeps its
    // last value and the other workstations go on.
    void Run(const std::atomic<bool>& stop, const std::atomic<bool>& snapshotRunning) {
        StoreWire& wire = *Wire;
        for (int message = 1; message <= kMostMessages && !stop; ++message) {
            const auto started = Clock::now();
            // The flag is read before the request and again after it, so an insert that began
            // before the snapshot and was still waiting when it started is counted too.
            const bool during = snapshotRunning;
            auto reply = wire.Block(
                rq::BCHandleNew(TableName(Number), 1, false, true,
                                "W" + std::to_string(Number) + "-" + std::to_string(message),
                                "mensagem " + std::to_string(message)));
            ASSERT_TRUE(reply.Ok) << reply.Text;
            // Noted before the uploads, so the measured time covers the insert alone.
            Note(started, during || snapshotRunning);
            ASSERT_TRUE(
                wire.Upload(AttachmentPath(Number, message), Bytes(Number, message, 20000)));
            if (message % 5 == 0) {
                ASSERT_TRUE(
                    wire.Upload(DocumentPath(Number, message), Bytes(Number, message, 60000)));
            }
            // Published after the message, its attachment and any document are acknowledged, so a
            // count of 5 promises five messages, five attachments and the document of message 5.
            std::lock_guard guard(Lock);
            Acknowledged = message;
        }
    }

    void Note(Clock::time_point started, bool during) {
        if (!during) return;
        const long long us =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
        long long seen = LongestPauseUs;
        // Keeps the maximum. A failed exchange reloads seen, so the loop ends as soon as the
        // stored value is at least as large as this one.
        while (us > seen && !LongestPauseUs.compare_exchange_weak(seen, us)) {
        }
    }

    int Done() {
        std::lock_guard guard(Lock);
        return Acknowledged;
    }
};

TEST(BusySnapshot, HoldsEveryAcknowledgedWriteAndRestoresToAServingOffice) {
    TempFolder temp;
    DataServerProcess server({.Demo = true, .ExtraSettings = {}, .Tls = false, .Office = {}});
    {
        // The folder must exist before a workstation uploads its first document at message 5; the
        // scope closes this connection before the others open.
        StoreWire wire(server);
        wire.Send(rq::CriaDir("Kovra\\Documentos"));
    }
    std::atomic<bool> stop{false}, snapshotRunning{false};
    std::vector<Workstation> workstations(kWorkstations);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWorkstations; ++i) {
        workstations[i].Number = i;
        workstations[i].Connect(server);
    }
    // Threads start after the whole vector is filled and connected. The index is captured by value
    // because the loop variable changes while they run.
    for (int i = 0; i < kWorkstations; ++i)
        threads.emplace_back([&, i] { workstations[i].Run(stop, snapshotRunning); });
    // Every workstation has written a little before the snapshot starts.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (auto& w : workstations) {
        // The 60 seconds are shared by all workstations. When they run out the test goes on with
        // smaller counts and so checks fewer messages.
        while (w.Done() < 2 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<int> before;
    // Read before the snapshot command starts, so these counts hold only writes the snapshot is
    // bound to contain.
    for (auto& w : workstations)
        before.push_back(w.Done());

    const auto dest = temp.Path() / "office-1";
    snapshotRunning = true;
    const auto snapshotStarted = Clock::now();
    auto taken = RunDataServerProgram({"snapshot", server.OfficeDir().string(), dest.string()});
    const auto snapshotTook = Clock::now() - snapshotStarted;
    snapshotRunning = false;
    stop = true;
    // Joined before the exit code is asserted: an ASSERT returns from the test, and destroying a
    // thread that is still joinable would terminate the program.
    for (auto& thread : threads)
        thread.join();
    ASSERT_EQ(taken.ExitCode, 0) << taken.Out << taken.Err;

    long long longest = 0;
    for (auto& w : workstations)
        longest = std::max<long long>(longest, w.LongestPauseUs);
    std::cout << "snapshot of a busy office: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(snapshotTook).count()
              << " ms; longest insert of a workstation meanwhile: " << longest / 1000.0 << " ms\n"
              << taken.Out;

    auto verified = RunDataServerProgram({"verify", dest.string()});
    EXPECT_EQ(verified.ExitCode, 0) << verified.Out << verified.Err;

    const auto copy = dest / "office";
    for (int i = 0; i < kWorkstations; ++i) {
        SCOPED_TRACE("workstation " + std::to_string(i));
        const auto keys = TableKeys(OnDisk(copy, TableFile(i)));
        // Later messages raced with the snapshot and may be in it or not, so they are not checked.
        for (int message = 1; message <= before[i]; ++message) {
            EXPECT_TRUE(keys.contains("W" + std::to_string(i) + "-" + std::to_string(message)));
            EXPECT_EQ(ReadBytes(OnDisk(copy, AttachmentPath(i, message))),
                      Bytes(i, message, 20000));
            if (message % 5 == 0) {
                EXPECT_EQ(ReadBytes(OnDisk(copy, DocumentPath(i, message))),
                          Bytes(i, message, 60000));
            }
        }
    }

    // Restored, it serves the same records and files, and checks whole.
    const auto restored = temp.Path() / "restored";
    auto restore = RunDataServerProgram({"restore", dest.string(), restored.string()});
    ASSERT_EQ(restore.ExitCode, 0) << restore.Out << restore.Err;
    DataServerProcess again({.Demo = false, .ExtraSettings = {}, .Tls = false, .Office = restored});
    {
        StoreWire wire(again);
        // A sample is enough over the wire, as the files of all workstations were compared above:
        // 0, 7, 14 and so on to 49, eight in all.
        for (int i = 0; i < kWorkstations; i += 7) {
            wire.Enter(TableName(i), TableFile(i));
            for (int message = 1; message <= before[i]; ++message) {
                auto record = wire.Block(rq::BCKeyRead(
                    TableName(i), "W" + std::to_string(i) + "-" + std::to_string(message), false));
                EXPECT_TRUE(record.Ok) << i << " " << message;
                EXPECT_EQ(wire.Download(AttachmentPath(i, message)), Bytes(i, message, 20000));
            }
        }
        // The first server is still running and has taken messages since the snapshot. The
        // workstations insert into their own tables, so this shared table should still have the
        // same number of records on both servers.
        StoreWire original(server);
        const auto sections = "Kovra\\Mensagens\\KovraConversas.Dat";
        EXPECT_EQ(
            wire.Block(rq::BCUserEnter("KOVRAMENSCTB", sections, true, 0, true, true, true))
                .RecordCount,
            original.Block(rq::BCUserEnter("KOVRAMENSCTB", sections, true, 0, true, true, true))
                .RecordCount);
    }
    auto checked = RunDataServerProgram({"check", restored.string()});
    EXPECT_EQ(checked.ExitCode, 0) << checked.Out << checked.Err;
    // Taking and verifying a snapshot of the restored office shows that it can be backed up again
    // like the first one.
    const auto second = temp.Path() / "office-2";
    auto retaken = RunDataServerProgram({"snapshot", restored.string(), second.string()});
    ASSERT_EQ(retaken.ExitCode, 0) << retaken.Out << retaken.Err;
    auto reverified = RunDataServerProgram({"verify", second.string()});
    EXPECT_EQ(reverified.ExitCode, 0) << reverified.Out << reverified.Err;
}

}  // namespace
}  // namespace kovra::testing_support

// A snapshot killed half-way, whether the command reading a stopped office or
// the server taking it, leaves no folder that looks complete, and the
// previous snapshot stays whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/dataserver_backup/backup_test_files.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Enough bytes that copying them takes a while after the work folder appears.
void GrowOffice(const fs::path& office) {
    // 100 files of 256 KiB make 25 MiB to copy.
    const std::string bytes(std::size_t{256} << 10, 'k');
    for (int i = 0; i < 100; ++i)
        WriteBytes(office / "Kovra" / "Documentos" / ("grande" + std::to_string(i) + ".pdf"),
                   bytes);
}

// Starts the command without waiting for it, so the test can interrupt it. The caller has to
// collect the returned process with waitpid. If the program cannot be run, the child leaves with
// 127 and does not continue as a second copy of the test.
pid_t StartSnapshot(const fs::path& office, const fs::path& dest) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(DataServerProgramPath().c_str(), "kovra-dataserver", "snapshot", office.c_str(),
                dest.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Polls every 200 microseconds so that the caller can kill soon after the path appears, while most
// of the copying is still ahead; gives up after 30 seconds.
bool WaitFor(const fs::path& path) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!fs::exists(path)) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void ExpectOnlyTheFirstSnapshot(const fs::path& first, const fs::path& killed) {
    EXPECT_FALSE(fs::exists(killed)) << "a killed snapshot must not be in place";
    // The work folder carries the final name plus .partial. Verification has to fail whether that
    // folder was left behind or is gone.
    auto verified = RunDataServerProgram({"verify", killed.string() + ".partial"});
    EXPECT_NE(verified.ExitCode, 0) << "what a killed snapshot left must not verify";
    verified = RunDataServerProgram({"verify", first.string()});
    EXPECT_EQ(verified.ExitCode, 0) << verified.Out << verified.Err;
}

TEST(KilledSnapshot, OfAStoppedOfficeLeavesNothingThatLooksComplete) {
    TempFolder temp;
    DataServerProcess server({.Demo = true, .ExtraSettings = {}, .Tls = false, .Office = {}});
    // With the server stopped, the snapshot command reads the office by itself, so killing that
    // command is what interrupts the copy.
    server.Stop();
    GrowOffice(server.OfficeDir());
    const auto first = temp.Path() / "office-1";
    const auto killed = temp.Path() / "office-2";
    ASSERT_EQ(
        RunDataServerProgram({"snapshot", server.OfficeDir().string(), first.string()}).ExitCode,
        0);
    pid_t pid = StartSnapshot(server.OfficeDir(), killed);
    ASSERT_TRUE(WaitFor(killed.string() + ".partial"));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ExpectOnlyTheFirstSnapshot(first, killed);
    // The same destination is used again, so whatever the killed run left beside it must not block
    // a new snapshot.
    auto retaken = RunDataServerProgram({"snapshot", server.OfficeDir().string(), killed.string()});
    ASSERT_EQ(retaken.ExitCode, 0) << retaken.Err;
    EXPECT_EQ(RunDataServerProgram({"verify", killed.string()}).ExitCode, 0);
}

TEST(KilledSnapshot, WhenTheServerTakingItIsKilledLeavesNothingThatLooksComplete) {
    TempFolder temp;
    DataServerProcess server({.Demo = true, .ExtraSettings = {}, .Tls = false, .Office = {}});
    server.Stop();
    GrowOffice(server.OfficeDir());
    // The office is grown while the server is stopped and then served again, so the snapshots
    // below are taken by the running server.
    server.Restart();
    const auto first = temp.Path() / "office-1";
    const auto killed = temp.Path() / "office-2";
    auto taken = RunDataServerProgram({"snapshot", server.OfficeDir().string(), first.string()});
    ASSERT_EQ(taken.ExitCode, 0) << taken.Err;
    pid_t pid = StartSnapshot(server.OfficeDir(), killed);
    ASSERT_TRUE(WaitFor(killed.string() + ".partial"));
    // The server is killed here and not the command, which must notice the loss and end by itself;
    // waitpid below blocks until it does.
    server.Kill9();
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_NE(WEXITSTATUS(status), 0) << "the command must say the snapshot did not end";
    ExpectOnlyTheFirstSnapshot(first, killed);
}

}  // namespace
}  // namespace kovra::testing_support

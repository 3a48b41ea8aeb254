// The program's life: init, a clean stop on SIGTERM, a crash and a restart on
// the same office, and a port that cannot be bound.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "dataclient/codec/request_builders.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace kovra::testing_support {
namespace {

namespace fs = std::filesystem;

// Runs the data server as a program of its own and checks how it is set up, stopped, killed,
// restarted and refused. DataServerProcess keeps a server running on an office, while
// RunDataServerProgram runs the program to its end and hands back its exit code and output.
// WellFormedToken accepts exactly 23 characters, each from A to Z or 0 to 9, so an empty token or
// one with a lowercase letter fails.
bool WellFormedToken(const std::string& token) {
    return token.size() == 23 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

TEST(DataServerLifecycle, InitWritesAnOwnerOnlySettingsFileWithAFreshToken) {
    DataServerProcess first, second;
    EXPECT_TRUE(WellFormedToken(first.Token())) << first.Token();
    EXPECT_NE(first.Token(), second.Token());
    struct stat info {};
    ASSERT_EQ(::stat((first.OfficeDir() / "dataserver.ini").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds; 0600 lets the owner read and
    // write and gives nobody else access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto again = RunDataServerProgram({"init", first.OfficeDir().string()});
    EXPECT_NE(again.ExitCode, 0) << "init keeps an existing office and its token";
    // The office must still start and accept its token after the refused init.
    first.Restart();
    WireClient client;
    ASSERT_TRUE(client.Connect(first.Port()));
    EXPECT_TRUE(client.Authenticate(first.Token()));
}

TEST(DataServerLifecycle, SigtermClosesConnectionsAndExitsCleanly) {
    DataServerProcess server;
    WireClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(client.Authenticate(server.Token()));
    // The client is still connected here, so the server has to end with a connection open and
    // still exit with zero.
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(client.WaitClosed());
    WireClient late;
    EXPECT_FALSE(late.Connect(server.Port()));
}

TEST(DataServerLifecycle, RestartAfterACrashServesTheSameOffice) {
    DataServerProcess server;
    // Copied before the crash, so the restarted server is tested against the token it had earlier.
    auto token = server.Token();
    server.Kill9();
    server.Restart();
    WireClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    EXPECT_TRUE(client.Authenticate(token));
    EXPECT_TRUE(client.Call(requests::BCGetInfo("KOVRAUSUARIOS")));
}

TEST(DataServerLifecycle, APortThatCannotBeBoundEndsWithOneLine) {
    DataServerProcess server;
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes the kernel pick a free one at bind; getsockname reads the
    // choice back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    auto port = std::to_string(ntohs(address.sin_port));
    // Must run while holder is still open, since closing it first would free the port and let the
    // server start.
    auto result = RunDataServerProgram(
        {"serve", server.OfficeDir().string(), "--port", port, "--address", "127.0.0.1"});
    ::close(holder);
    EXPECT_NE(result.ExitCode, 0);
    // Counting line breaks proves that the error is a single line; it must also name the port, and
    // nothing may go to standard output.
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_NE(result.Err.find(port), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "");
}

TEST(DataServerLifecycle, CommandLineMistakesAreRefused) {
    DataServerProcess server;
    // The first entry is an empty command line, and 70000 lies above 65535, the highest TCP port.
    const std::vector<std::string> mistakes[] = {
        {},
        {"serve"},
        {"serve", server.OfficeDir().string(), "--port", "70000"},
        {"serve", server.OfficeDir().string(), "--port"},
        {"serve", server.OfficeDir().string(), "--colour", "red"},
        {"serve", (server.OfficeDir() / "missing").string()},
        {"frobnicate"},
    };
    for (const auto& args : mistakes) {
        auto result = RunDataServerProgram(args);
        // The empty command line has no first argument to print, hence the test before args[0].
        EXPECT_NE(result.ExitCode, 0) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(result.Err.empty());
    }
}

}  // namespace
}  // namespace kovra::testing_support

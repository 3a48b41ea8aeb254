/*
 * Gets a latency baseline from a Redis server of its own. It starts redis-server as a child on a
 * free loopback port, polls until the port accepts connections, runs redis-benchmark through the
 * shell and picks three figures from its CSV output. The child is then terminated and reaped,
 * whether or not figures came back. The result is empty if the server never came up or no usable
 * row was printed.
 */
#include "bench/dataclient/redis_latency.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kovra::bench {
namespace {

// Binding to port 0 makes the kernel choose; the socket is closed again so that redis-server can
// bind the number itself.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Returns what the command printed, or an empty string if it could not be started. The exit status
// is not passed on, so callers judge by the output.
std::string Capture(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

// The quoted fields of one CSV line.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it. An empty line therefore gives one empty field, not
    // none.
    fields.push_back(field);
    return fields;
}

}  // namespace

std::optional<RedisFigures> MeasureRedisPingInline(int requests) {
    const int port = FreePort();
    const std::string portText = std::to_string(port);
    std::fflush(nullptr);  // the child must not write our buffered output again
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execlp("redis-server", "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1",
                 "--save", "", "--appendonly", "no", "--dir", "/tmp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool up = false;
    // Up to 100 tries with 50 ms between them, about five seconds in all. If redis-server is not
    // installed, the child exits with 127 and the tries run out.
    for (int i = 0; i < 100 && !up; ++i) {
        up = Accepts(port);
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::optional<RedisFigures> figures;
    if (up) {
        const std::string csv =
            Capture("redis-benchmark -h 127.0.0.1 -p " + portText + " -c 1 -n " +
                    std::to_string(requests) + " -t PING_INLINE --csv 2>/dev/null");
        // "test","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms",
        // "p99_latency_ms","max_latency_ms"
        std::istringstream lines(csv);
        for (std::string line; std::getline(lines, line);) {
            const auto fields = Fields(line);
            // Skips the header row, and rows too short for the p99 column, which is read at index
            // 6.
            if (fields.size() < 7 || fields[0] == "test") continue;
            figures = RedisFigures{std::atof(fields[1].c_str()), std::atof(fields[4].c_str()),
                                   std::atof(fields[6].c_str())};
        }
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return figures;
}

}  // namespace kovra::bench

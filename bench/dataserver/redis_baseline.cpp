/*
 * Runs a redis-server as a child process for the life of the object and measures it with
 * redis-benchmark. The constructor picks a port, forks the server and polls until it accepts
 * connections. The process id it keeps is the sign of success, which both Run and the destructor
 * test first. Run starts redis-benchmark through a shell, reads its CSV output and turns the first
 * full row into a rate and a median.
 */
#include "bench/dataserver/redis_baseline.h"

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
#include <thread>
#include <vector>

namespace kovra::bench {

namespace {

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The port was left 0 for the bind, so the kernel chose one; getsockname reads it back.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool Accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

std::string Capture(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (auto n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

}  // namespace

RedisBaseline::RedisBaseline() : port_(FreePort()) {
    std::string port = std::to_string(port_);
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1",
                 "--save", "", "--appendonly", "no", "--dir", "/tmp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    pid_ = pid;
    // Up to 100 tries 50 ms apart, about 5 seconds. A child that has already ended, as when
    // redis-server is not installed and the exec fails, stops the wait at once.
    for (int i = 0; i < 100; ++i) {
        if (Accepts(port_)) return;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // Makes Available() false, so Run answers nothing and the destructor has no process to stop.
    pid_ = -1;
}

RedisBaseline::~RedisBaseline() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::optional<RedisBaseline::Figures> RedisBaseline::Run(const std::string& test, int clients,
                                                         int requests) {
    if (!Available()) return std::nullopt;
    auto csv = Capture("redis-benchmark -h 127.0.0.1 -p " + std::to_string(port_) + " -c " +
                       std::to_string(clients) + " -n " + std::to_string(requests) + " -t " + test +
                       " --csv 2>/dev/null");
    // Lines: "test","rps","avg_latency_ms","min_latency_ms","p50_latency_ms",...
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("\"test\"")) continue;
        std::vector<double> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            // Skips the opening quote; atof stops at the closing one. The row
            // "PING_INLINE","50000.00","0.016","0.008","0.015" gives 0, 50000, 0.016, 0.008 and
            // 0.015, so the figures are 50,000 requests per second and 15 microseconds.
            fields.push_back(std::atof(cell.c_str() + (cell.starts_with('"') ? 1 : 0)));
        }
        if (fields.size() < 5) continue;
        return Figures{fields[1], fields[4] * 1000};
    }
    return std::nullopt;
}

}  // namespace kovra::bench

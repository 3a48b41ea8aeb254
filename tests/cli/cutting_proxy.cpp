/*
 * Relays loopback connections in a single poll loop that runs on its own thread. The constructor
 * opens the listener and the stop pipe before it starts the thread, so the port is known once
 * construction ends. Run pairs each accepted client with a new connection to the server, copies
 * bytes both ways with Relay, and closes a pair when either side ends or the client's bytes reach
 * the limit. The destructor wakes the loop through the pipe and joins the thread before closing
 * the descriptors the loop polls.
 */
#include "tests/cli/cutting_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>

#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>

#include <stdexcept>
#include <vector>

namespace kovra::testing_support {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// One relayed connection: the client's socket, the server's, and what the
// client sent so far.
struct Pair {
    int Client = -1;
    int Server = -1;
    std::size_t FromClient = 0;
};

void ClosePair(Pair& pair) {
    ::shutdown(pair.Client, SHUT_RDWR);
    ::close(pair.Client);
    ::close(pair.Server);
    // The -1 marks the pair as finished; Run erases such pairs only after its loop, because
    // erasing at once would shift the indexes that match pairs to poll entries.
    pair.Client = pair.Server = -1;
}

// Moves what one side has to the other; false when the connection ends.
bool Relay(int from, int to, std::size_t& counted, std::size_t limit) {
    char buffer[16384];
    std::size_t room = sizeof buffer;
    // Stops the read exactly at the limit: with 20000, a full read of 16384 leaves room for 3616.
    // Needs counted below limit, which holds because Run closes a pair once it gets there.
    if (limit > 0) room = std::min(room, limit - counted);
    const ssize_t n = ::recv(from, buffer, room, 0);
    if (n <= 0) return false;
    counted += static_cast<std::size_t>(n);
    // send may take only part of the buffer, so the rest is offered again. MSG_NOSIGNAL turns a
    // closed peer into an error instead of a SIGPIPE that would end the test process.
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t k =
            ::send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
        if (k <= 0) return false;
        sent += k;
    }
    return true;
}

}  // namespace

CuttingProxy::CuttingProxy(int serverPort, std::size_t cutAfter)
    : serverPort_(serverPort), cutAfter_(cutAfter) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose a free port; getsockname below reads back which one.
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("proxy: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

CuttingProxy::~CuttingProxy() {
    const char stop = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void CuttingProxy::Run() {
    std::vector<Pair> pairs;
    for (;;) {
        // Rebuilt each turn as pairs come and go. Pair i sits at 2 + 2i and 3 + 2i, so pair 1 has
        // entries 4 and 5.
        std::vector<pollfd> fds = {{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Pair& pair : pairs) {
            fds.push_back({pair.Client, POLLIN, 0});
            fds.push_back({pair.Server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents != 0) break;
        if (fds[1].revents != 0) {
            Pair pair;
            pair.Client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            pair.Server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in server = Loopback(serverPort_);
            if (::connect(pair.Server, reinterpret_cast<const sockaddr*>(&server), sizeof server) ==
                0) {
                pairs.push_back(pair);
            } else {
                ClosePair(pair);
            }
        }
        // Only the pairs polled; one accepted above waits for the next turn.
        const std::size_t polled = (fds.size() - 2) / 2;
        for (std::size_t i = 0; i < polled; ++i) {
            Pair& pair = pairs[i];
            const pollfd& client = fds[2 + 2 * i];
            const pollfd& server = fds[3 + 2 * i];
            // The server's bytes are counted into a throwaway and passed with limit 0, so answers
            // never bring on a cut.
            std::size_t fromServer = 0;
            bool open = true;
            if (client.revents != 0)
                open = Relay(pair.Client, pair.Server, pair.FromClient, cutAfter_);
            if (open && server.revents != 0) open = Relay(pair.Server, pair.Client, fromServer, 0);
            // Checked after relaying, so the server has already been sent the bytes up to the
            // limit.
            const bool cut = cutAfter_ > 0 && pair.FromClient >= cutAfter_;
            if (cut) ++cuts_;
            if (!open || cut) ClosePair(pair);
        }
        std::erase_if(pairs, [](const Pair& pair) { return pair.Client < 0; });
    }
    for (Pair& pair : pairs)
        ClosePair(pair);
}

}  // namespace kovra::testing_support

/*
 * Answers HTTP requests on loopback from a table of preset routes. One thread accepts connections
 * and gives each a thread of its own, which reads the request head, counts the path, copies its
 * route and writes the answer. Routes and counts are shared with the test thread under one mutex.
 * Stopping sets a flag and writes one byte to a pipe that nobody reads empty, so every thread
 * polling it wakes.
 */
#include "http/testing/local_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kovra::testing_support {

namespace {

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that hung up
// into a false answer instead of a SIGPIPE that would end the test program.
bool SendAll(int connection, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string ReadRequestHead(int connection) {
    std::string head;
    char buffer[4096];
    // The whole head is searched after each read, because the blank line that ends it may be split
    // between two reads. A closed connection or 64 KiB without that line also ends the reading.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
    }
    return head;
}

// "GET /a HTTP/1.0" has blanks at 3 and 6, which gives the two characters "/a". Without a blank
// the path is empty.
std::string PathOf(const std::string& head) {
    const size_t first = head.find(' ');
    if (first == std::string::npos) return {};
    const size_t second = head.find(' ', first + 1);
    return head.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string StatusLine(int status) {
    const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
    return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\n";
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int pipeEnds[2];
    if (listener_ < 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("local HTTP server: cannot listen on loopback");
    }
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    port_ = ntohs(address.sin_port);
    // Started last, because the thread uses the listener and the pipe at once.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    // Set before the wake byte is written, so a thread woken by it finds the flag already true.
    stopping_ = true;
    const char wake = 'x';
    [[maybe_unused]] ssize_t ignored = write(wakeWrite_, &wake, 1);
    // The acceptor goes first: once it has ended, nothing adds to connections_ and the loop can
    // walk it without the lock. The descriptors are closed after all joins, as the threads still
    // poll them.
    acceptor_.join();
    for (std::thread& connection : connections_)
        connection.join();
    close(listener_);
    close(wakeRead_);
    close(wakeWrite_);
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::Serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    routes_[path] = Route{200, std::move(body), 0, false};
}

void LocalHttpServer::ServeStatus(const std::string& path, int status) {
    std::lock_guard lock(mutex_);
    routes_[path] = Route{status, "status " + std::to_string(status), 0, false};
}

void LocalHttpServer::ServeTruncated(const std::string& path, std::string body,
                                     size_t declaredLength) {
    std::lock_guard lock(mutex_);
    routes_[path] = Route{200, std::move(body), declaredLength, false};
}

void LocalHttpServer::ServeStalled(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_[path] = Route{200, {}, 0, true};
}

void LocalHttpServer::Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_.erase(path);
}

int LocalHttpServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = counts_.find(path);
    return found == counts_.end() ? 0 : found->second;
}

void LocalHttpServer::AcceptLoop() {
    while (!stopping_) {
        pollfd watched[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) continue;
        // Looked at before the listener, so a stop wins over a connection that arrives at the same
        // time.
        if (watched[1].revents) break;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, connection] {
            Answer(connection);
            close(connection);
        });
    }
}

void LocalHttpServer::WaitForStop() const {
    pollfd watched{wakeRead_, POLLIN, 0};
    // The timeout of 100 ms makes the flag be read again even if no wake is seen.
    while (!stopping_)
        poll(&watched, 1, 100);
}

void LocalHttpServer::Answer(int connection) {
    const std::string path = PathOf(ReadRequestHead(connection));
    Route route{404, "not found", 0, false};
    {
        std::lock_guard lock(mutex_);
        // Counted before anything is sent, so a client that has its reply is already in
        // RequestCount. Unknown and stalled paths count too.
        ++counts_[path];
        const auto found = routes_.find(path);
        // Copied, so the lock is not held while sending and the test may replace the route
        // meanwhile.
        if (found != routes_.end()) route = found->second;
    }
    if (route.Stalled) {
        WaitForStop();
        return;
    }
    // Zero means the body's own size. With 10 declared and a body of 4, the client sees the end 6
    // bytes early.
    const size_t declared = route.DeclaredLength ? route.DeclaredLength : route.Body.size();
    std::string head = StatusLine(route.Status) + "Content-Type: application/octet-stream\r\n" +
                       "Content-Length: " + std::to_string(declared) + "\r\n\r\n";
    if (SendAll(connection, head)) SendAll(connection, route.Body);
    // Ends the sending side, so a client still waiting for declared bytes sees the end of the
    // data.
    shutdown(connection, SHUT_WR);
}

}  // namespace kovra::testing_support

/*
 * Lets a local command ask the running server for a snapshot or a check over a Unix socket. Start
 * publishes the socket and launches a thread; Run accepts clients one after another, and Serve
 * reads one request line and sends back the lines Answer produces, closed by "=" and a result
 * code. AskRunningServer is the client side of the same exchange. The codes are 0 for success, 1
 * for failure or faults found, and 2 for an unknown request.
 */
#include "dataserver/backup/admin_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dataserver/backup/office_access.h"
#include "dataserver/backup/office_check.h"
#include "dataserver/backup/office_snapshot.h"
#include "dataserver/store/office_layout.h"

namespace kovra::server {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostRequestBytes = 8192;

// The path must fit with its closing zero byte, hence >= in the test: with the 108 bytes Linux
// provides, 107 characters fit and 108 do not.
bool AddressOf(const fs::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const auto text = path.string();
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Returns a connected descriptor that the caller must close, or -1 for any failure, so callers
// cannot tell a missing socket file from a refused connection.
int Connect(const fs::path& path) {
    sockaddr_un address{};
    if (!AddressOf(path, address)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Repeats until all is sent, since send may take only part. MSG_NOSIGNAL turns a vanished reader
// into an error instead of a SIGPIPE that would end the process. Errors drop the rest silently, so
// a request goes on even if its client has left.
void SendAll(int fd, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        auto sent = ::send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return;
        at += static_cast<std::size_t>(sent);
    }
}

// The peer runs as the server's user, or as root.
bool TrustedPeer(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel supplies these credentials as they were when the client connected; the client
    // does not send them itself.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::geteuid() || peer.uid == 0;
}

}  // namespace

fs::path AdminSocketPath(const fs::path& root) {
    return ServerFolder(root) / kAdminSocketName;
}

AdminSocket::AdminSocket(fs::path root, OfficeService& service, std::string serverVersion)
    : root_(std::move(root)), service_(service), serverVersion_(std::move(serverVersion)) {}

AdminSocket::~AdminSocket() {
    // The thread waits in poll without a time limit and would not notice the stop request alone,
    // so a byte in the pipe wakes it. The join comes before the descriptors are closed, because
    // Run still uses them.
    if (thread_.joinable()) {
        thread_.request_stop();
        char wake = 1;
        (void)!::write(wake_[1], &wake, 1);
        thread_.join();
    }
    // Start puts listener_ back to -1 when it cannot listen, so the well-known path is not removed
    // after such a failure.
    if (listener_ >= 0) {
        ::close(listener_);
        std::error_code ec;
        fs::remove(AdminSocketPath(root_), ec);
    }
    for (int fd : wake_) {
        if (fd >= 0) ::close(fd);
    }
}

std::string AdminSocket::Start() {
    const auto path = AdminSocketPath(root_);
    sockaddr_un address{};
    auto bound = path;
    bound += "." + std::to_string(::getpid());
    // The temporary name is longer than the final one, so this one length check covers both.
    if (!AddressOf(bound, address)) {
        return "the administrative socket's path is too long: " + path.string();
    }
    // A socket file can outlive its server. Only one that accepts a connection stops the start; a
    // dead one is replaced by the rename below.
    if (int other = Connect(path); other >= 0) {
        ::close(other);
        return "another server answers on " + path.string();
    }
    // Bound under a name of its own and made owner-only before it takes the
    // well-known name, so no one else ever reaches it.
    ::unlink(bound.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(bound.c_str(), 0600) != 0 || ::listen(listener_, 4) != 0 ||
        ::rename(bound.c_str(), path.c_str()) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        // The text is built first, because the clean-up calls may change errno.
        auto text = "cannot listen on " + path.string() + ": " + std::strerror(errno);
        ::unlink(bound.c_str());
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        return text;
    }
    thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    return {};
}

void AdminSocket::Run(const std::stop_token& stop) {
    // Clients are served on this thread, so requests never overlap; others wait in the listen
    // queue meanwhile.
    while (!stop.stop_requested()) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Any event on the pipe means the end, so its byte need not be read.
        if (waits[1].revents != 0) return;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        if (TrustedPeer(client)) Serve(client);
        ::close(client);
    }
}

// Reads up to the first line feed and ignores what follows it. The size is tested before each
// piece of up to 512 bytes, so a request may end slightly past 8192. Without a line feed the
// client gets no answer.
void AdminSocket::Serve(int client) {
    std::string request;
    char buffer[512];
    while (request.find('\n') == std::string::npos && request.size() < kMostRequestBytes) {
        auto got = ::recv(client, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    auto end = request.find('\n');
    if (end == std::string::npos) return;
    request.resize(end);
    auto say = [client](const std::string& line) { SendAll(client, line + "\n"); };
    int code = 2;
    try {
        code = Answer(request, say);
    } catch (const std::exception& error) {
        say(error.what());
        code = 1;
    }
    say("=" + std::to_string(code));
}

int AdminSocket::Answer(const std::string& request,
                        const std::function<void(const std::string&)>& say) {
    RunningOffice office(root_, service_);
    // The prefix is nine characters long with its tab, hence substr(9): all text after the tab
    // goes to TakeSnapshot unchanged, blanks included.
    if (request.rfind("snapshot\t", 0) == 0) {
        SnapshotOptions options;
        options.ServerVersion = serverVersion_;
        options.Say = say;
        auto error = TakeSnapshot(root_, request.substr(9), office, options);
        if (error.empty()) return 0;
        say(error);
        return 1;
    }
    if (request == "check") {
        auto result = CheckOffice(root_, office, false, say);
        say(std::to_string(result.Faults.size()) + " faults");
        return result.Faults.empty() ? 0 : 1;
    }
    say("unknown request");
    return 2;
}

// Connects and hangs up without sending anything; Serve then sees the end of the stream and
// returns without an answer.
bool ServerAnswersAt(const fs::path& root) {
    int fd = Connect(AdminSocketPath(root));
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// No value means that no server could be reached, as opposed to code 1 for a request that failed.
// The request must be a single line, since the server stops at the first line feed.
std::optional<int> AskRunningServer(const fs::path& root, const std::string& request,
                                    const std::function<void(const std::string&)>& say) {
    int fd = Connect(AdminSocketPath(root));
    if (fd < 0) return std::nullopt;
    SendAll(fd, request + "\n");
    std::string pending;
    std::optional<int> code;
    char buffer[4096];
    for (;;) {
        auto got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        // One recv may bring several lines or part of one. Complete lines are handled at once, so
        // progress shows as it happens, and an unfinished rest waits in pending for the next
        // piece.
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            auto line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // "=0" sets the code to 0, while a lone "=" is passed on as ordinary text. Reading
            // continues until the server closes the connection.
            if (line.size() > 1 && line[0] == '=') {
                code = std::atoi(line.c_str() + 1);
            } else {
                say(line);
            }
        }
    }
    ::close(fd);
    // The server went away before it said how the request ended.
    if (!code) {
        say("the server closed the administrative connection before it answered");
        return 1;
    }
    return code;
}

}  // namespace kovra::server

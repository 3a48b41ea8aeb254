/*
 * A test client that speaks the server's framed protocol directly over TCP. Call numbers and
 * encodes a request, SendMessage frames and packs it, and answers come back through NextMessage,
 * which takes whole frames, and ReadReply, which decodes them. The framing object is part of the
 * socket object, so each Connect begins with a new one. The waits are turned into deadlines, so
 * several reads share one limit.
 */
#include "tests/support/wire_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "dataclient/codec/request_builders.h"
#include "protocol/byte_connection.h"
#include "protocol/frame_markers.h"
#include "protocol/prot_com_socket.h"

namespace kovra::testing_support {

// The framing object reads and sends through a ByteConnection; this one is a
// plain non-blocking TCP socket.
class WireClient::Socket : public ByteConnection {
  public:
    // Takes ownership of the descriptor, which Close or the destructor closes.
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() override { Close(); }

    bool IsOpen() const override { return fd_ >= 0; }
    // A closed socket or a failed query also counts as nothing pending.
    std::size_t PendingBytes() override {
        int count = 0;
        if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0 || count < 0) return 0;
        return static_cast<std::size_t>(count);
    }
    long Read(void* destination, std::size_t count) override {
        auto n = ::recv(fd_, destination, count, MSG_DONTWAIT);
        // Here -1 covers both "no data yet" and a real error, while 0 means that the peer has
        // closed.
        return n < 0 ? -1 : static_cast<long>(n);
    }
    long Send(const void* source, std::size_t count) override {
        // MSG_NOSIGNAL turns sending to a closed peer into an error; a SIGPIPE would end the test
        // program.
        auto n = ::send(fd_, source, count, MSG_DONTWAIT | MSG_NOSIGNAL);
        // 0 tells the caller that nothing was taken this time, -1 that the connection is broken.
        if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
        return static_cast<long>(n);
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        // Lets the destructor call Close again without closing a number that has since been
        // reused.
        fd_ = -1;
    }
    // Waits until bytes (or the peer's close) can be read; false on time-out.
    // A closed peer is noticed as readable with nothing pending.
    bool WaitReadable(std::chrono::steady_clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Only a deadline already past fails here. With zero milliseconds left, poll still checks
        // once without waiting.
        if (left.count() < 0) return false;
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
    }
    // True when the peer has closed (readable, and a peek reads nothing).
    bool PeerClosed() {
        char byte;
        auto n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        // An error other than "would block", such as a reset, counts as closed too.
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    tSDProtComSocket framing;

  private:
    int fd_;
};

// Defaulted here because destroying the socket needs the full Socket type, which only this file
// defines.
WireClient::WireClient() = default;
WireClient::~WireClient() = default;

bool WireClient::Connect(int port, const std::string& host) {
    // An earlier connection is given up first, so a failed Connect leaves the client closed.
    Close();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton accepts only a numeric IPv4 address, so a host name makes Connect fail.
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    socket_ = std::make_unique<Socket>(fd);
    return true;
}

void WireClient::Close() {
    socket_.reset();
}

bool WireClient::IsOpen() const {
    return socket_ && socket_->IsOpen();
}

bool WireClient::Authenticate(std::string_view token) {
    // Cleared first, so a failed attempt does not leave the answer of an earlier one.
    authentication_ = {};
    auto reply = Call(requests::Authenticate(token));
    if (!reply || reply->ResultCode != 0) return false;
    if (ParseAuthenticationReply(reply->Data, authentication_) != CodecError::None) return false;
    // The envelope's result code covers the call itself; the token is accepted only if the result
    // inside the data is 0 too.
    return authentication_.Result == 0;
}

std::optional<ReplyEnvelope> WireClient::Call(RequestEnvelope request,
                                              std::chrono::milliseconds wait) {
    // Replaces any number the caller set, since the reply is matched by it below.
    request.RequestNumber = ++requestCounter_;
    std::string envelope;
    if (EncodeRequest(request, envelope) != CodecError::None || !SendMessage(envelope)) {
        return std::nullopt;
    }
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto reply = ReadReply(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()));
        if (!reply) return std::nullopt;
        // A late reply to an earlier request that timed out is skipped, without extending the
        // deadline.
        if (reply->RequestNumber != request.RequestNumber) continue;
        if (reply->ResultCode == 2) {
            ++stillWorking_;
            // Each such notice restarts the full wait, so the limit is on silence and not on total
            // time: with a wait of 5 seconds and a notice every 3, the call goes on.
            deadline = std::chrono::steady_clock::now() + wait;
            continue;
        }
        return reply;
    }
}

bool WireClient::SendMessage(std::string_view envelope) {
    if (!IsOpen()) return false;
    tBlocoDados plain(1), packed(1);
    LayOutPlainFrame(envelope, plain);
    if (!socket_->framing.PackFrame(plain, packed) || packed.Count() == 0) return false;
    return tSDProtComSocket::SendAll(*socket_, packed.Data(), packed.Count());
}

// Sends the bytes without framing or packing, so a test can put anything on the wire.
bool WireClient::SendRaw(std::string_view bytes) {
    if (!IsOpen()) return false;
    return tSDProtComSocket::SendAll(*socket_, bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::optional<std::string> WireClient::NextMessage(std::chrono::steady_clock::time_point deadline) {
    tBlocoDados frame(1);
    for (;;) {
        if (!IsOpen()) return std::nullopt;
        // Tried before waiting, because one read may bring several frames and the later ones would
        // otherwise sit until more bytes came.
        if (socket_->framing.TakeFrame(frame)) {
            return std::string(FrameMessage(frame));
        }
        if (!socket_->WaitReadable(deadline)) return std::nullopt;
        // Readable with nothing read suggests a close, and the peek confirms it. Frames that came
        // before the close have been handed out by then.
        if (socket_->framing.ReadPending(*socket_) == 0 && socket_->PeerClosed()) {
            Close();
            return std::nullopt;
        }
    }
}

std::optional<ReplyEnvelope> WireClient::ReadReply(std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto message = NextMessage(deadline);
        if (!message) return std::nullopt;
        ReplyEnvelope reply;
        // A message that does not decode as a reply is passed over, within the same deadline.
        if (DecodeReply(*message, reply) == CodecError::None) return reply;
    }
}

bool WireClient::WaitClosed(std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    // Messages that arrive meanwhile are discarded. A client that was never connected counts as
    // closed at once.
    while (IsOpen()) {
        if (!NextMessage(deadline) && IsOpen()) return false;  // time-out while still open
    }
    return true;
}

}  // namespace kovra::testing_support

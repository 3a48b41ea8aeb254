/*
 * Listens on a loopback port and serves one connection at a time on its own thread, so a second
 * client waits in the listen queue until the first is done. Received bytes go through a buffer
 * into the framing, and each decoded request is recorded and then handed to the handler, which
 * answers through the session. The recorded requests are shared with the test's thread under a
 * lock, and an atomic flag, polled while waiting for input, ends the thread.
 */
#include "tests/dataclient/fake_data_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "dataclient/codec/reply_layouts.h"
#include "protocol/frame_markers.h"
#include "protocol/prot_com_socket.h"

namespace kovra::testing_support {
namespace {

// The bytes read from the socket, handed to the framing as a connection.
class BufferConnection : public ByteConnection {
  public:
    // Serve appends what it received and Read takes from the front; AnotherRequestWaiting only
    // looks whether something is left.
    std::string pending;
    bool IsOpen() const override { return true; }
    std::size_t PendingBytes() override { return pending.size(); }
    // Never blocks: with 10 bytes pending and 4 asked for, it copies 4 and leaves 6; with none
    // pending it returns 0.
    long Read(void* destination, std::size_t count) override {
        const std::size_t n = std::min(count, pending.size());
        std::memcpy(destination, pending.data(), n);
        pending.erase(0, n);
        return static_cast<long>(n);
    }
    // The framing only reads through this connection; replies are written to the socket by
    // SendMessage.
    long Send(const void*, std::size_t) override { return -1; }
};

class SocketSession : public FakeSession {
  public:
    SocketSession(int socket, tSDProtComSocket& framing, const BufferConnection& input)
        : socket_(socket), framing_(framing), input_(input) {}
    void Reply(const ReplyEnvelope& reply) override {
        std::string message;
        EncodeReply(reply, message);
        SendMessage(message);
    }
    void SendMessage(const std::string& message) override {
        if (closed) return;
        tBlocoDados plain(1), packed(1);
        LayOutPlainFrame(message, plain);
        framing_.PackFrame(plain, packed);
        const char* bytes = packed.Data();
        size_t left = static_cast<size_t>(packed.Count());
        // send may take only part of the frame, so the rest is offered again. Without
        // MSG_NOSIGNAL, a client that has already gone would raise SIGPIPE and end the test
        // program.
        while (left > 0) {
            const ssize_t sent = ::send(socket_, bytes, left, MSG_NOSIGNAL);
            if (sent <= 0) return;
            bytes += sent;
            left -= static_cast<size_t>(sent);
        }
    }
    // Only sets the flag: Serve then leaves its loops and Run closes the socket, after the replies
    // already sent.
    void Close() override { closed = true; }
    // Looks where a further request can be, in order: the framing, the buffer, the socket. poll
    // takes no bytes, so Serve still receives them afterwards.
    bool AnotherRequestWaiting(std::chrono::milliseconds wait) override {
        if (framing_.HeldBytes() > 0 || !input_.pending.empty()) return true;
        pollfd ready{socket_, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(wait.count())) > 0;
    }
    bool closed = false;

  private:
    int socket_;
    tSDProtComSocket& framing_;
    const BufferConnection& input_;
};

// Waits in slices of 50 ms, so a stop request is noticed soon even when nothing arrives.
bool WaitReadable(int fd, const std::atomic<bool>& stop) {
    while (!stop) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 50) > 0) return true;
    }
    return false;
}

}  // namespace

FakeDataServer::FakeDataServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("fake data server cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because Run uses the listener set up above.
    thread_ = std::thread([this] { Run(); });
}

FakeDataServer::~FakeDataServer() {
    stop_ = true;
    // The flag must be set before the join, and the listener closed after it, as the thread polls
    // that descriptor until it ends.
    thread_.join();
    ::close(listener_);
}

std::vector<RequestEnvelope> FakeDataServer::Requests() const {
    // Returns a copy made under the lock, since the server's thread may be adding requests
    // meanwhile.
    std::lock_guard lock(lock_);
    return requests_;
}

void FakeDataServer::Run() {
    while (WaitReadable(listener_, stop_)) {
        const int socket = ::accept(listener_, nullptr, nullptr);
        if (socket < 0) continue;
        ++connections_;
        // Sends small replies at once instead of letting TCP hold them back to join them with
        // later ones.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Serve(socket);
        ::close(socket);
    }
}

void FakeDataServer::Serve(int socket) {
    tSDProtComSocket framing;
    BufferConnection input;
    SocketSession session(socket, framing, input);
    tBlocoDados frame(1);
    char buffer[65536];
    while (!session.closed && WaitReadable(socket, stop_)) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        input.pending.append(buffer, static_cast<size_t>(got));
        framing.ReadPending(input);
        // One recv can bring several requests or part of one: whole frames are handled until none
        // is left or the handler closes the session, and a partial one waits for more bytes.
        while (!session.closed && framing.TakeFrame(frame)) {
            RequestEnvelope request;
            // A message that does not decode is neither recorded nor answered.
            if (DecodeRequest(FrameMessage(frame), request) != CodecError::None) continue;
            {
                // Recorded before the handler answers, so a client that has its reply finds the
                // request in Requests(). The lock is released first, so the handler may call
                // Requests() itself.
                std::lock_guard lock(lock_);
                requests_.push_back(request);
            }
            handler_(request, session);
        }
    }
}

std::string FakeDataServer::AuthenticationData(uint16_t result, double version) {
    AuthenticationReply reply;
    reply.Result = result;
    // std::to_string writes a double with six decimals, so the default version goes out as
    // 20210221.000000.
    reply.Text =
        "SDAUTSERVIDORNOME=SERVIDOR DE TESTES\r\nSDAUTSERVIDORVERSAO=" + std::to_string(version) +
        "\r\nSDAUTSERVIDORDESCRICAO=fake\r\n";
    return BuildAuthenticationReply(reply);
}

std::string FakeDataServer::RecordBlockData(bool ok, int32_t first, int32_t second,
                                            const std::string& body, int32_t count) {
    RecordBlockReply reply;
    reply.Ok = ok;
    reply.RecordCount = count;
    reply.FirstValue = first;
    reply.SecondValue = second;
    reply.Body = body;
    return BuildRecordBlockReply(reply);
}

}  // namespace kovra::testing_support

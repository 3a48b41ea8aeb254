#include "dataserver/connection_stream.h"

#include <string>

#include "protocol/tls_session.h"

namespace kovra::server {

namespace {

void PrepareSocket(asio::ip::tcp::socket& socket) {
    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    socket.non_blocking(true, ignored);
}

void CloseSocket(asio::ip::tcp::socket& socket) {
    asio::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

class Plain : public ConnectionStream {
  public:
    explicit Plain(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

    void Start(ReadyHandler ready) override {
        PrepareSocket(socket_);
        ready({});
    }
    void AsyncReadSome(asio::mutable_buffer buffer, IoHandler handler) override {
        socket_.async_read_some(buffer, std::move(handler));
    }
    void AsyncWrite(asio::const_buffer buffer, IoHandler handler) override {
        asio::async_write(socket_, buffer, std::move(handler));
    }
    std::size_t WriteNow(asio::const_buffer buffer, asio::error_code& error) override {
        const std::size_t written = socket_.write_some(buffer, error);
        if (error == asio::error::would_block || error == asio::error::try_again) error = {};
        return written;
    }
    bool Secure() const override { return false; }
    void Close() override { CloseSocket(socket_); }
    asio::any_io_executor Executor() override { return socket_.get_executor(); }

  private:
    asio::ip::tcp::socket socket_;
};

// TLS over the socket, OpenSSL driven in memory (protocol/tls_session.h): a
// reply, however many records it makes, is encrypted whole and goes out with
// one write; one read of the socket takes in as many records as it holds.
// The state lives apart from the stream, shared with the pending operations,
// so that completions after a close find it still there.
class Tls : public ConnectionStream {
  public:
    Tls(asio::ip::tcp::socket socket, asio::ssl::context& context)
        : core_(std::make_shared<Core>(std::move(socket), SSL_new(context.native_handle()))) {
        SSL_set_accept_state(core_->session.Native());
    }

    void Start(ReadyHandler ready) override {
        PrepareSocket(core_->socket);
        core_->ready = std::move(ready);
        Core::ContinueHandshake(core_);
    }
    void AsyncReadSome(asio::mutable_buffer buffer, IoHandler handler) override {
        core_->readInto = buffer;
        core_->readDone = std::move(handler);
        Core::TryRead(core_, false);
    }
    void AsyncWrite(asio::const_buffer buffer, IoHandler handler) override {
        Core::Write(core_, buffer, std::move(handler));
    }
    std::size_t WriteNow(asio::const_buffer, asio::error_code& error) override {
        error = {};
        return 0;
    }
    void ReleaseIdleBuffers(std::size_t keep) override {
        if (core_->sending) return;
        if (core_->sendBuffer.capacity() > keep) std::string().swap(core_->sendBuffer);
        core_->session.ReleaseOutgoing(keep);
    }
    bool Secure() const override { return true; }
    // No closing handshake: the connection ends at once, as a plain one does.
    void Close() override { CloseSocket(core_->socket); }
    asio::any_io_executor Executor() override { return core_->socket.get_executor(); }

  private:
    struct Core {
        Core(asio::ip::tcp::socket s, SSL* ssl) : socket(std::move(s)), session(ssl) {}

        static void ContinueHandshake(const std::shared_ptr<Core>& core);
        static void TryRead(const std::shared_ptr<Core>& core, bool inCompletion);
        static void Write(const std::shared_ptr<Core>& core, asio::const_buffer buffer,
                          IoHandler handler);
        // Takes in what the socket holds, then calls next (or fails with the error).
        static void Receive(const std::shared_ptr<Core>& core,
                            std::function<void(const asio::error_code&)> next);
        static void Flush(const std::shared_ptr<Core>& core);
        static void SendRest(const std::shared_ptr<Core>& core);
        static void FinishRead(const std::shared_ptr<Core>& core, const asio::error_code& error,
                               std::size_t count);

        asio::ip::tcp::socket socket;
        TlsSession session;
        ReadyHandler ready;
        asio::mutable_buffer readInto;
        IoHandler readDone;
        IoHandler writeDone;
        std::size_t writeSize = 0;
        bool sending = false;
        asio::error_code sendError;
        std::string sendBuffer;
        std::size_t sent = 0;
    };

    std::shared_ptr<Core> core_;
};

constexpr std::size_t kTlsReceiveBytes = std::size_t{256} << 10;

asio::error_code TlsError(TlsSession::Step step) {
    return step == TlsSession::Step::Closed
               ? asio::error::eof
               : asio::error::make_error_code(asio::error::connection_aborted);
}

void Tls::Core::ContinueHandshake(const std::shared_ptr<Core>& core) {
    const TlsSession::Step step = core->session.Handshake();
    Flush(core);
    if (step == TlsSession::Step::WantRead) {
        Receive(core, [core](const asio::error_code& error) {
            if (error) {
                if (auto ready = std::move(core->ready)) ready(error);
                return;
            }
            ContinueHandshake(core);
        });
        return;
    }
    auto ready = std::move(core->ready);
    ready(step == TlsSession::Step::Done ? asio::error_code{} : TlsError(step));
}

// Decrypts what has arrived into the caller's buffer; reads the socket only
// when nothing is left. Called by the stream's user, a completion is posted,
// never called from inside its call; after a read of the socket it is called.
void Tls::Core::TryRead(const std::shared_ptr<Core>& core, bool inCompletion) {
    TlsSession::Step step = TlsSession::Step::Done;
    const std::size_t got = core->session.Decrypt(static_cast<char*>(core->readInto.data()),
                                                  core->readInto.size(), step);
    Flush(core);
    if (got > 0 || step == TlsSession::Step::Closed || step == TlsSession::Step::Failed) {
        const asio::error_code error = got > 0 ? asio::error_code{} : TlsError(step);
        if (inCompletion) return FinishRead(core, error, got);
        asio::post(core->socket.get_executor(),
                   [core, error, got] { FinishRead(core, error, got); });
        return;
    }
    Receive(core, [core](const asio::error_code& error) {
        if (error) return FinishRead(core, error, 0);
        TryRead(core, true);
    });
}

void Tls::Core::FinishRead(const std::shared_ptr<Core>& core, const asio::error_code& error,
                           std::size_t count) {
    if (auto done = std::move(core->readDone)) done(error, count);
}

void Tls::Core::Receive(const std::shared_ptr<Core>& core,
                        std::function<void(const asio::error_code&)> next) {
    core->socket.async_read_some(
        asio::buffer(core->session.IncomingRoom(kTlsReceiveBytes), kTlsReceiveBytes),
        [core, next = std::move(next)](const asio::error_code& error, std::size_t count) {
            core->session.Received(count);
            next(error);
        });
}

void Tls::Core::Write(const std::shared_ptr<Core>& core, asio::const_buffer buffer,
                      IoHandler handler) {
    if (core->sendError ||
        !core->session.Encrypt(static_cast<const char*>(buffer.data()), buffer.size())) {
        const asio::error_code error =
            core->sendError ? core->sendError : TlsError(TlsSession::Step::Failed);
        asio::post(core->socket.get_executor(),
                   [handler = std::move(handler), error] { handler(error, 0); });
        return;
    }
    if (!core->sending && !core->session.HasOutgoing()) {
        asio::post(core->socket.get_executor(),
                   [handler = std::move(handler), size = buffer.size()] { handler({}, size); });
        return;
    }
    core->writeDone = std::move(handler);
    core->writeSize = buffer.size();
    Flush(core);
}

// Sends what the session has for the peer; once all of it is out, the
// pending write is done.
void Tls::Core::Flush(const std::shared_ptr<Core>& core) {
    if (core->sending || core->sendError || !core->session.HasOutgoing()) return;
    core->sending = true;
    core->session.TakeOutgoing(core->sendBuffer);
    core->sent = 0;
    SendRest(core);
}

// Each attempt offers the socket everything that is left (a whole reply of
// records), not the slices of 64 KiB that asio::async_write would offer.
void Tls::Core::SendRest(const std::shared_ptr<Core>& core) {
    core->socket.async_write_some(
        asio::buffer(core->sendBuffer.data() + core->sent, core->sendBuffer.size() - core->sent),
        [core](const asio::error_code& error, std::size_t count) {
            core->sent += count;
            if (!error && core->sent < core->sendBuffer.size()) return SendRest(core);
            core->sending = false;
            if (error) core->sendError = error;
            if (!error && core->session.HasOutgoing()) return Flush(core);
            if (auto done = std::move(core->writeDone)) done(error, error ? 0 : core->writeSize);
        });
}

}  // namespace

std::unique_ptr<ConnectionStream> PlainStream(asio::ip::tcp::socket socket) {
    return std::make_unique<Plain>(std::move(socket));
}

std::unique_ptr<ConnectionStream> TlsStream(asio::ip::tcp::socket socket,
                                            asio::ssl::context& context) {
    return std::make_unique<Tls>(std::move(socket), context);
}

}  // namespace kovra::server

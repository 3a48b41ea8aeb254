#include "dataserver/connection_stream.h"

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

// TLS over the socket. Writes are always asynchronous: a TLS record that the
// socket took only in part must be finished before anything else is written,
// which only the stream's own write operation keeps track of.
class Tls : public ConnectionStream {
  public:
    Tls(asio::ip::tcp::socket socket, asio::ssl::context& context)
        : stream_(std::move(socket), context) {}

    void Start(ReadyHandler ready) override {
        PrepareSocket(stream_.next_layer());
        stream_.async_handshake(asio::ssl::stream_base::server, std::move(ready));
    }
    void AsyncReadSome(asio::mutable_buffer buffer, IoHandler handler) override {
        stream_.async_read_some(buffer, std::move(handler));
    }
    void AsyncWrite(asio::const_buffer buffer, IoHandler handler) override {
        asio::async_write(stream_, buffer, std::move(handler));
    }
    std::size_t WriteNow(asio::const_buffer, asio::error_code& error) override {
        error = {};
        return 0;
    }
    bool Secure() const override { return true; }
    // No closing handshake: the connection ends at once, as a plain one does.
    void Close() override { CloseSocket(stream_.next_layer()); }
    asio::any_io_executor Executor() override { return stream_.get_executor(); }

  private:
    asio::ssl::stream<asio::ip::tcp::socket> stream_;
};

}  // namespace

std::unique_ptr<ConnectionStream> PlainStream(asio::ip::tcp::socket socket) {
    return std::make_unique<Plain>(std::move(socket));
}

std::unique_ptr<ConnectionStream> TlsStream(asio::ip::tcp::socket socket,
                                            asio::ssl::context& context) {
    return std::make_unique<Tls>(std::move(socket), context);
}

}  // namespace kovra::server

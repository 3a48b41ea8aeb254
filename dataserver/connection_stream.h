// The byte stream under one client connection: plain TCP on the plain port,
// TLS over TCP on the TLS port. The connection reads and writes through it
// and never needs to know which one it has.
//
// Thread rules: everything runs on the event loop's one thread.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <functional>
#include <memory>

namespace kovra::server {

class ConnectionStream {
  public:
    using IoHandler = std::function<void(const asio::error_code&, std::size_t)>;
    using ReadyHandler = std::function<void(const asio::error_code&)>;

    virtual ~ConnectionStream() = default;

    // Makes the stream ready to carry messages (TLS: the handshake) and then
    // calls ready once.
    virtual void Start(ReadyHandler ready) = 0;
    virtual void AsyncReadSome(asio::mutable_buffer buffer, IoHandler handler) = 0;
    // Writes the whole buffer, then calls the handler.
    virtual void AsyncWrite(asio::const_buffer buffer, IoHandler handler) = 0;
    // Writes what can go out at once, without waiting; answers the bytes taken
    // (0 when the stream only writes asynchronously).
    virtual std::size_t WriteNow(asio::const_buffer buffer, asio::error_code& error) = 0;
    // Nothing is being written: buffers grown past keep bytes are given back.
    virtual void ReleaseIdleBuffers(std::size_t /*keep*/) {}
    // Whether the first bytes of a peer that speaks TLS here are expected.
    virtual bool Secure() const = 0;
    virtual void Close() = 0;
    virtual asio::any_io_executor Executor() = 0;
};

std::unique_ptr<ConnectionStream> PlainStream(asio::ip::tcp::socket socket);
std::unique_ptr<ConnectionStream> TlsStream(asio::ip::tcp::socket socket,
                                            asio::ssl::context& context);

}  // namespace kovra::server

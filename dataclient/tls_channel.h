#pragma once
// TLS over the data client's TCP socket, driven by the connection's own
// io_context: the handshake, with the server's certificate checked against the
// pinned fingerprint or else the system's trusted authorities and the host
// name; then decrypted bytes collected as they arrive, for the framing to read
// as it reads a plain socket, and bytes to send queued and written in order.
//
// Every completion only records what happened and calls the owner's
// callbacks, which queue events (see asio_connection.cpp); nothing here calls
// the data client. Abandon cuts the callbacks off: completions that arrive
// afterwards (the socket was closed) change nothing.
//
// Thread rules: the thread that runs the io_context.

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <functional>
#include <memory>
#include <string>

#include "dataclient/connection.h"

namespace kovra {

class TlsChannel : public std::enable_shared_from_this<TlsChannel> {
  public:
    struct Callbacks {
        // The handshake ended: failure 0 on success, else a socket error number.
        std::function<void(int failure)> handshaken;
        std::function<void()> received;
        // The peer ended the connection (cleanly or by a reset: number 0 or the error).
        std::function<void(int number)> ended;
        std::function<void(int number)> sendFailed;
    };

    TlsChannel(asio::ip::tcp::socket& socket, const ConnectionSecurity& security,
               const std::string& host, Callbacks callbacks);
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    void Handshake(std::chrono::milliseconds limit);
    void Abandon();

    std::size_t Pending() const { return inbox_.size() - inboxHead_; }
    std::size_t Read(void* destination, std::size_t count);
    // Takes what fits into the queue (possibly nothing) and starts writing.
    std::size_t Queue(const void* source, std::size_t count);

  private:
    void Verify();
    int HandshakeFailure(const std::error_code& error) const;
    void ReadMore();
    void OnRead(const std::error_code& error, std::size_t count);
    void WriteMore();

    asio::ssl::context context_{asio::ssl::context::tls_client};
    asio::ssl::stream<asio::ip::tcp::socket&> stream_;
    asio::steady_timer handshakeTimer_;
    Callbacks callbacks_;
    std::string pin_;
    std::string host_;
    bool abandoned_ = false;
    bool timedOut_ = false;
    bool pinMismatch_ = false;
    bool untrusted_ = false;
    bool reading_ = false;
    bool writing_ = false;
    std::string chunk_;
    std::string inbox_;
    std::size_t inboxHead_ = 0;
    std::string outbox_;
    std::string inFlight_;
};

}  // namespace kovra

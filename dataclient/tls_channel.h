#pragma once
// TLS over the data client's TCP socket, driven by the connection's own
// io_context: the handshake, with the server's certificate checked against the
// pinned fingerprint or else the system's trusted authorities and the host
// name; then records collected as they arrive and decrypted as the framing
// reads them (as it reads a plain socket), and bytes to send encrypted at
// once and written in order. OpenSSL works in memory (protocol/tls_session.h): the socket is
// read and written in large blocks, not one record at a time.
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
#include "protocol/tls_session.h"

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

    // At most this many bytes can be read now (Read may answer fewer).
    std::size_t Pending() const { return session_.DecryptableAtMost(); }
    std::size_t Read(void* destination, std::size_t count);
    // Takes what fits into the queue (possibly nothing) and starts writing.
    std::size_t Queue(const void* source, std::size_t count);

  private:
    void Verify();
    static int VerifyCertificate(int preverified, X509_STORE_CTX* store);
    void ContinueHandshake();
    void EndHandshake(int failure);
    int HandshakeFailure(const std::error_code& error) const;
    // Reads the socket into the session, then calls next (unless abandoned).
    void Receive(std::function<void(const std::error_code&, std::size_t)> next);
    void ReadMore();
    void OnRead(const std::error_code& error, std::size_t count);
    void End(int number);
    void WriteMore();

    asio::ssl::context context_;
    asio::ip::tcp::socket& socket_;
    TlsSession session_;
    std::function<bool(bool preverified, X509_STORE_CTX* store)> verify_;
    asio::steady_timer handshakeTimer_;
    Callbacks callbacks_;
    std::string pin_;
    std::string host_;
    bool abandoned_ = false;
    bool timedOut_ = false;
    bool pinMismatch_ = false;
    bool untrusted_ = false;
    bool handshaking_ = false;
    bool reading_ = false;
    bool writing_ = false;
    bool ended_ = false;
    std::string inFlight_;
};

}  // namespace kovra

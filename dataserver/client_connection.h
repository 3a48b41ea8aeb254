// One client's TCP connection on the server's event loop: reads bytes, takes
// frames out, has each request dispatched to completion in arrival order and
// writes the replies back. A connection whose bytes cannot be answered
// (damaged or oversized frames, an unreadable request number) is closed; it
// never takes the server or other connections down.
//
// Writes first go straight to the non-blocking socket; what the socket does
// not take is queued and written asynchronously, so a client that stops
// reading holds up only itself. While that queue is long, neither reading nor
// answering the requests already received goes on; both resume once the
// queue has gone out.
//
// A plain connection whose first byte opens a TLS handshake is a workstation
// set up for TLS on the wrong port: it is closed at once, so that its
// handshake fails now instead of when its login time runs out.
//
// Until the connection has authenticated it may send only small frames, has
// one request answered at a time (the next waits until the client has taken
// the reply), may ask nothing but to authenticate and must do so within its
// login time; otherwise it is closed.
//
// Buffers that one large message grew past 1 MiB are given back once the
// connection is idle again.
//
// Thread rules: everything runs on the event loop's one thread.
#pragma once

#include <array>
#include <asio.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "dataserver/connection_stream.h"
#include "dataserver/frame_channel.h"
#include "dataserver/request_dispatcher.h"

namespace kovra::server {

struct ConnectionLimits {
    std::size_t ReceiveBytes = 0;   // unframed bytes held
    std::size_t UnpackedBytes = 0;  // plain size of one message
    std::chrono::seconds LoginTime{30};
    int WindowLog = 23;  // largest compression window a frame may ask for
};

class ClientConnection : public std::enable_shared_from_this<ClientConnection> {
  public:
    using ClosedHandler = std::function<void(int sessionId)>;

    ClientConnection(std::unique_ptr<ConnectionStream> stream, int sessionId,
                     RequestDispatcher& dispatcher, ConnectionLimits limits,
                     ClosedHandler onClosed);
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    void Start();
    // Closes the socket; the closed handler runs once, from here or from the
    // operation that found the connection gone.
    void Close();
    int SessionId() const { return session_.SessionId; }
    // Authenticated, and with checked access logged in.
    bool Trusted() const { return session_.Trusted(); }

  private:
    void ArmLoginTimer();
    void ApplySessionLimits();
    bool ReceiveAllowed(std::size_t count) const;
    void ReadMore();
    void OnRead(const asio::error_code& error, std::size_t count);
    void AnswerFrames();
    void Send(const ReplyEnvelope& reply);
    void Flush();
    void OnWritten(const asio::error_code& error);
    // False when serving this client failed and its connection was closed.
    bool AnswerGuarded();
    bool OutgoingBacklogged() const;
    void NotifyClosed();
    void ReleaseIfIdle();

    std::unique_ptr<ConnectionStream> stream_;
    SessionState session_;
    RequestDispatcher& dispatcher_;
    ClosedHandler onClosed_;
    ConnectionLimits limits_;
    FrameChannel channel_;
    asio::steady_timer loginTimer_;
    std::array<char, 64 * 1024> readBuffer_{};
    std::string envelope_;  // reused for every reply
    WireBytes pending_;     // framed bytes not yet handed to the socket
    WireBytes inFlight_;    // framed bytes of the asynchronous write under way
    bool receivedAny_ = false;
    bool reading_ = false;
    bool writing_ = false;
    bool closed_ = false;
    bool dispatching_ = false;  // inside the store's Handle
};

}  // namespace kovra::server

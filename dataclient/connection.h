#pragma once
// The data client's TCP connection, as the rest of the client sees it: opened
// asynchronously, it tells its owner when it is open, when bytes are readable,
// when it closed and when an error happened (with the error's number in the
// Windows numbering of socket_error.h). Reading and sending never block.
//
// Nothing happens on its own: notifications run only while someone drives the
// connection's I/O with RunIo or PollIo (the event pump, see tcd.h).
// Everything, notifications included, runs on the thread that drives the I/O.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "protocol/byte_connection.h"

namespace kovra {

// How a connection protects its bytes.
struct ConnectionSecurity {
    bool Tls = false;
    // With TLS: the SHA-256 fingerprint of the one certificate accepted; when
    // empty, the system's trusted authorities and the host name decide.
    std::string PinnedFingerprint;
    // The longest the TLS handshake may take after the TCP connect.
    std::chrono::milliseconds HandshakeTime{10000};
};

class DataConnection : public ByteConnection {
  public:
    struct Handlers {
        std::function<void()> connected;
        std::function<void()> readable;
        // Called once per opened connection, whichever side closed it.
        std::function<void()> closed;
        // The connection could not be opened or failed; category from
        // SocketErrorCategory. A failed open connection is closed afterwards.
        std::function<void(int category, int number)> error;
    };

    virtual ~DataConnection() = default;

    virtual void SetHandlers(Handlers handlers) = 0;

    // Starts resolving and connecting (and, with TLS, the handshake); the
    // answer comes through the handlers. The connection counts as open only
    // once a TLS server has proved itself; a refused certificate is an error
    // of the connect.
    virtual void OpenAsync(const std::string& host, int port,
                           const ConnectionSecurity& security) = 0;
    virtual bool IsConnecting() const = 0;
    virtual void Close() = 0;

    // IsOpen, PendingBytes, Read and Send are the framing's (ByteConnection).
    // A failed Read or Send closes the connection.

    // Runs ready notifications, waiting at most maxWait for the first one.
    virtual void RunIo(std::chrono::milliseconds maxWait) = 0;
    // Runs ready notifications without waiting.
    virtual void PollIo() = 0;
    // Polls, without sleeping, for at most `time` until a notification is
    // ready, and runs it.
    virtual void PollIoFor(std::chrono::microseconds time) = 0;

    // The open connection's socket descriptor, for an event loop that watches
    // it and drives the I/O when it becomes readable; -1 while the connection
    // is not open (also while connecting: drive the I/O from a timer then).
    virtual int NativeHandle() const = 0;
};

}  // namespace kovra

/*
 * Carries one TCP connection, plain or under TLS, on a private io_context that advances when the
 * owner drives it or while a TLS send runs it. OpenAsync starts the name lookup, which leads to
 * the connect, the TLS handshake if asked for, and a queued connected event. Dispatch then takes
 * events from the queue, decides whether a readable socket has in fact ended, and calls the
 * owner's handlers. Each asynchronous step keeps the generation it began with, so the completions
 * of an abandoned attempt have no effect on a later one.
 */
#include "dataclient/asio_connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <asio.hpp>
#include <cerrno>
#include <chrono>
#include <deque>

#include "dataclient/socket_error.h"
#include "dataclient/tls_channel.h"

namespace kovra {
namespace {

// How long a send waits for room in the socket before answering 0 bytes; the
// caller loops on its own time limit.
constexpr int kSendRoomWaitMs = 50;

// A failed attempt goes from kConnecting back to kClosed with an error event alone; the closed
// handler is called just for a connection that had reached kOpen.
enum class Phase { kClosed, kConnecting, kOpen };

enum class EventKind { kConnected, kReadable, kError, kEnded, kSendFailed };

// The category is filled in for kError. For kEnded, number 0 is an orderly end and another number
// is the error that ended the connection.
struct Event {
    EventKind kind;
    int category = 0;
    int number = 0;
};

}  // namespace

// Asio's completion handlers only queue events; the owner's handlers run from
// the queue after Asio has returned. That keeps Asio's own loop from ever being
// entered again from inside one of its handlers when the owner waits for a
// reply inside a notification (authentication does).
struct AsioConnection::State {
    // Declared before the resolver and the socket, which are built on it and must be destroyed
    // before it.
    asio::io_context io;
    asio::ip::tcp::resolver resolver{io};
    asio::ip::tcp::socket socket{io};
    // With TLS, the layer over the socket once connected.
    std::shared_ptr<TlsChannel> tls;
    ConnectionSecurity security;
    std::string host;
    Handlers handlers;
    Phase phase = Phase::kClosed;
    // Raised by OpenAsync and by a Close that has something to close. A callback whose own value
    // differs belongs to an earlier attempt and must not touch the state.
    unsigned generation = 0;
    // True while a wait for readability is outstanding, so that ArmRead does not start a second
    // one.
    bool readArmed = false;
    std::deque<Event> events;

    void Fail(unsigned gen, const std::error_code& error) {
        FailConnect(gen, SocketErrorNumber(error));
    }

    // Ends an attempt that never opened. It does not go through Close, since there is no open
    // connection to report as closed; the owner learns of the failure from the queued error.
    void FailConnect(unsigned gen, int number) {
        if (gen != generation) return;
        DropTls();
        std::error_code ignored;
        socket.close(ignored);
        phase = Phase::kClosed;
        events.push_back({EventKind::kError, kSocketErrorConnect, number});
    }

    // Read, Send and PendingBytes choose their path by this pointer, so resetting it also puts the
    // next connection back on the plain path until StartTls runs.
    void DropTls() {
        if (!tls) return;
        tls->Abandon();
        tls.reset();
    }

    void Connect(unsigned gen, const asio::ip::tcp::resolver::results_type& endpoints) {
        // Tries the resolved addresses in turn until one accepts; the error is set when none did.
        asio::async_connect(socket, endpoints,
                            [this, gen](const std::error_code& error, const auto&) {
                                if (gen != generation) return;
                                if (error) return Fail(gen, error);
                                // The phase stays kConnecting during the handshake, so Read and
                                // Send answer -1 until it has succeeded.
                                if (security.Tls) return StartTls(gen);
                                Opened();
                            });
    }

    // The connection opens only once the server's certificate was accepted.
    void StartTls(unsigned gen) {
        std::error_code ignored;
        // Sends small requests at once instead of holding them back to be joined with later bytes.
        // A failure here costs speed, not correctness, and is ignored.
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        TlsChannel::Callbacks callbacks;
        callbacks.handshaken = [this, gen](int failure) {
            if (gen != generation) return;
            if (failure != 0) return FailConnect(gen, failure);
            phase = Phase::kOpen;
            events.push_back({EventKind::kConnected});
        };
        callbacks.received = [this, gen] {
            if (gen == generation) events.push_back({EventKind::kReadable});
        };
        // Queued behind the readable events already waiting, so the owner is told of that data
        // before the connection is closed.
        callbacks.ended = [this, gen](int number) {
            if (gen == generation) events.push_back({EventKind::kEnded, 0, number});
        };
        callbacks.sendFailed = [this, gen](int number) {
            if (gen == generation) events.push_back({EventKind::kSendFailed, 0, number});
        };
        tls = std::make_shared<TlsChannel>(socket, security, host, std::move(callbacks));
        tls->Handshake(security.HandshakeTime);
    }

    void Opened() {
        std::error_code ignored;
        // Without this, read_some and write_some would block the owner's thread instead of
        // answering would_block.
        socket.non_blocking(true, ignored);
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        phase = Phase::kOpen;
        events.push_back({EventKind::kConnected});
        ArmRead();
    }

    // The wait reports readability once and takes no bytes. Dispatch arms it again after the
    // readable handler: if the owner took 100 of 300 bytes, the new wait completes at once and the
    // rest is announced too. TLS needs none of this, as its channel reports received data itself.
    void ArmRead() {
        if (tls || readArmed || phase != Phase::kOpen) return;
        readArmed = true;
        const unsigned gen = generation;
        socket.async_wait(asio::ip::tcp::socket::wait_read, [this, gen](const std::error_code& e) {
            // Checked before readArmed is cleared, because by now the flag may belong to the wait
            // of a newer connection.
            if (gen != generation) return;
            readArmed = false;
            if (e == asio::error::operation_aborted) return;
            // Errors other than a cancelled wait are queued as readable too; PeerGone then finds
            // out what happened to the socket.
            events.push_back({EventKind::kReadable});
        });
    }

    // True when the peer has closed or reset the connection: readable with
    // nothing to read. errnoValue is 0 for a close, the error of a reset.
    bool PeerGone(int& errnoValue) {
        errnoValue = 0;
        std::error_code error;
        if (socket.available(error) > 0 && !error) return false;
        char byte;
        // MSG_PEEK leaves the byte for the owner's Read, and MSG_DONTWAIT keeps the call from
        // blocking. A result of 0 means the peer closed; EAGAIN means that nothing has arrived
        // yet.
        const ssize_t got =
            ::recv(socket.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT | MSG_NOSIGNAL);
        if (got > 0) return false;
        if (got == 0) return true;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return false;
        errnoValue = errno;
        return true;
    }

    // An open connection that failed while sending or receiving: closed, and
    // the error reported after the close.
    void FailOpen(int category, int number) {
        // Close empties the queue, so an error pushed before it would be lost.
        Close();
        events.push_back({EventKind::kError, category, number});
    }

    void Close() {
        if (phase == Phase::kClosed) return;
        const bool wasOpen = phase == Phase::kOpen;
        // The phase and the generation change before anything is torn down, so callbacks cancelled
        // below find themselves outdated and a nested Close returns at once.
        phase = Phase::kClosed;
        ++generation;
        readArmed = false;
        events.clear();
        DropTls();
        std::error_code ignored;
        resolver.cancel();
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        // Comes last, when the socket is already closed, because the owner may call back into this
        // connection from its handler.
        if (wasOpen && handlers.closed) handlers.closed();
    }

    void Dispatch() {
        while (!events.empty()) {
            // Copied and removed before the handler runs: the handler may close the connection,
            // which clears the queue, or drive the I/O and enter Dispatch again, which would
            // deliver the same event twice.
            const Event event = events.front();
            events.pop_front();
            switch (event.kind) {
                case EventKind::kConnected:
                    if (handlers.connected) handlers.connected();
                    break;
                case EventKind::kReadable:
                    if (phase != Phase::kOpen) break;
                    // The socket's raw bytes belong to the TLS layer here, and its end arrives as
                    // kEnded, so the socket is not probed.
                    if (tls) {
                        if (handlers.readable) handlers.readable();
                        break;
                    }
                    // An ended connection also shows as readable. It is caught here, so the owner
                    // is not asked to read from it.
                    if (int errnoValue = 0; PeerGone(errnoValue)) {
                        if (errnoValue == 0) {
                            Close();
                        } else {
                            FailOpen(kSocketErrorReceive, SocketErrorNumberFromErrno(errnoValue));
                        }
                        break;
                    }
                    if (handlers.readable) handlers.readable();
                    ArmRead();
                    break;
                case EventKind::kError:
                    if (handlers.error) handlers.error(event.category, event.number);
                    break;
                case EventKind::kEnded:
                    if (phase != Phase::kOpen) break;
                    if (event.number == 0) {
                        Close();
                    } else {
                        FailOpen(kSocketErrorReceive, event.number);
                    }
                    break;
                case EventKind::kSendFailed:
                    if (phase == Phase::kOpen) FailOpen(kSocketErrorSend, event.number);
                    break;
            }
        }
    }
};

AsioConnection::AsioConnection() : state_(std::make_shared<State>()) {}

AsioConnection::~AsioConnection() {
    // Cleared first so that the Close below does not call into an owner that may be half
    // destroyed.
    state_->handlers = {};
    state_->Close();
}

void AsioConnection::SetHandlers(Handlers handlers) {
    state_->handlers = std::move(handlers);
}

void AsioConnection::OpenAsync(const std::string& host, int port,
                               const ConnectionSecurity& security) {
    State& s = *state_;
    // A call while connecting or open is ignored without any notification; the owner must close
    // first.
    if (s.phase != Phase::kClosed) return;
    s.security = security;
    s.host = host;
    s.phase = Phase::kConnecting;
    // Drops an undelivered error of the previous attempt, which would otherwise look like a
    // failure of this one.
    s.events.clear();
    const unsigned gen = ++s.generation;
    s.resolver.async_resolve(
        host, std::to_string(port),
        [&s, gen](const std::error_code& error, asio::ip::tcp::resolver::results_type results) {
            if (gen != s.generation) return;
            if (error) return s.Fail(gen, error);
            s.Connect(gen, results);
        });
}

bool AsioConnection::IsConnecting() const {
    return state_->phase == Phase::kConnecting;
}

bool AsioConnection::IsOpen() const {
    return state_->phase == Phase::kOpen;
}

void AsioConnection::Close() {
    state_->Close();
}

std::size_t AsioConnection::PendingBytes() {
    if (!IsOpen()) return 0;
    if (state_->tls) return state_->tls->Pending();
    std::error_code error;
    const std::size_t pending = state_->socket.available(error);
    return error ? 0 : pending;
}

// Answers the number of bytes read, 0 when a plain socket has nothing yet, and -1 when the
// connection is closed or has just failed.
long AsioConnection::Read(void* destination, std::size_t count) {
    State& s = *state_;
    if (s.phase != Phase::kOpen) return -1;
    if (s.tls) return static_cast<long>(s.tls->Read(destination, count));
    std::error_code error;
    const std::size_t got = s.socket.read_some(asio::buffer(destination, count), error);
    if (error == asio::error::would_block || error == asio::error::try_again) return 0;
    // The closed handler runs inside this call, before the -1 is returned.
    if (error == asio::error::eof) {
        s.Close();
        return -1;
    }
    if (error) {
        s.FailOpen(kSocketErrorReceive, SocketErrorNumber(error));
        return -1;
    }
    return static_cast<long>(got);
}

// May take fewer bytes than offered; the caller goes on from the count returned, and 0 means try
// again.
long AsioConnection::Send(const void* source, std::size_t count) {
    State& s = *state_;
    if (s.phase != Phase::kOpen) return -1;
    if (s.tls) return SendTls(source, count);
    std::error_code error;
    const std::size_t sent = s.socket.write_some(asio::buffer(source, count), error);
    if (error == asio::error::would_block || error == asio::error::try_again) {
        // Answers 0 whether or not room appeared in time. The short wait keeps the caller's retry
        // loop from spinning on a full socket.
        pollfd room{s.socket.native_handle(), POLLOUT, 0};
        ::poll(&room, 1, kSendRoomWaitMs);
        return 0;
    }
    if (error) {
        s.FailOpen(kSocketErrorSend, SocketErrorNumber(error));
        return -1;
    }
    return static_cast<long>(sent);
}

// The bytes are queued and written by the TLS layer as the I/O runs; when
// the queue is full, the I/O runs here a while so that it empties.
long AsioConnection::SendTls(const void* source, std::size_t count) {
    State& s = *state_;
    const std::size_t taken = s.tls->Queue(source, count);
    // An io_context that ran out of work stays stopped, and running it does nothing until it is
    // restarted.
    if (s.io.stopped()) s.io.restart();
    // With the queue full, one handler is awaited so that a write can finish; otherwise the work
    // that is ready runs without waiting. Events raised meanwhile stay queued until the next
    // Dispatch.
    if (taken == 0) {
        s.io.run_one_for(std::chrono::milliseconds(kSendRoomWaitMs));
    } else {
        s.io.poll();
    }
    return static_cast<long>(taken);
}

void AsioConnection::RunIo(std::chrono::milliseconds maxWait) {
    State& s = *state_;
    // Events may already be waiting, for instance from a TLS send; they are delivered at once
    // instead of after maxWait.
    if (s.events.empty()) {
        if (s.io.stopped()) s.io.restart();
        // Waits for one handler at most; the poll after it runs whatever else became ready.
        s.io.run_one_for(maxWait);
        s.io.poll();
    }
    s.Dispatch();
}

void AsioConnection::PollIo() {
    State& s = *state_;
    if (s.io.stopped()) s.io.restart();
    s.io.poll();
    s.Dispatch();
}

// Polls in a loop without sleeping, which reacts faster than RunIo but keeps the processor busy,
// so it suits short times. It stops early at the first event.
void AsioConnection::PollIoFor(std::chrono::microseconds time) {
    State& s = *state_;
    if (s.io.stopped()) s.io.restart();
    const auto until = std::chrono::steady_clock::now() + time;
    while (s.events.empty() && std::chrono::steady_clock::now() < until)
        s.io.poll();
    s.Dispatch();
}

int AsioConnection::NativeHandle() const {
    return state_->phase == Phase::kOpen ? static_cast<int>(state_->socket.native_handle()) : -1;
}

}  // namespace kovra

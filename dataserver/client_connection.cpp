#include "dataserver/client_connection.h"

#include <malloc.h>

#include <exception>
#include <mutex>

namespace kovra::server {

namespace {

// Past this many unsent bytes the connection stops reading requests until the
// client has taken its replies.
constexpr std::size_t kOutgoingBacklog = std::size_t{8} << 20;

// Pieces of files of half a megabyte pass through several buffers per reply,
// many times a second. By default the allocator hands the top of the heap
// back to the system after each and the next reply faults the same pages in
// again, which costs more than the copying. Freed memory up to 64 MiB stays
// with the process, and blocks under 32 MiB come from the heap.
void KeepReplyMemory() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
}

}  // namespace

ClientConnection::ClientConnection(asio::ip::tcp::socket socket, int sessionId,
                                   RequestDispatcher& dispatcher, ConnectionLimits limits,
                                   ClosedHandler onClosed)
    : socket_(std::move(socket)),
      session_{sessionId, false},
      dispatcher_(dispatcher),
      onClosed_(std::move(onClosed)),
      channel_(limits.ReceiveBytes, limits.UnpackedBytes) {
    KeepReplyMemory();
}

void ClientConnection::Start() {
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    socket_.non_blocking(true, ignored);
    ReadMore();
}

void ClientConnection::Close() {
    if (closed_) return;
    closed_ = true;
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    // A "still working" reply that fails to go out closes the connection from
    // inside the store's Handle; the store must not be re-entered to end the
    // session until Handle has returned.
    if (!dispatching_) NotifyClosed();
}

void ClientConnection::NotifyClosed() {
    if (onClosed_) {
        auto handler = std::move(onClosed_);
        handler(session_.SessionId);
    }
}

void ClientConnection::ReadMore() {
    if (closed_ || reading_ || OutgoingBacklogged()) return;
    reading_ = true;
    socket_.async_read_some(
        asio::buffer(readBuffer_),
        [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
            self->OnRead(error, count);
        });
}

void ClientConnection::OnRead(const asio::error_code& error, std::size_t count) {
    reading_ = false;
    if (closed_) return;
    if (error) {
        Close();
        return;
    }
    try {
        channel_.Append(readBuffer_.data(), count);
        AnswerFrames();
    } catch (const std::exception&) {
        // Out of memory or the like while serving this client: it loses its
        // connection, the server and the other clients go on.
        dispatching_ = false;
        Close();
        return;
    }
    ReadMore();
}

void ClientConnection::AnswerFrames() {
    auto sendInterim = [this](const ReplyEnvelope& interim) { Send(interim); };
    std::string_view message;
    for (;;) {
        if (closed_) return;
        auto taken = channel_.TakeMessage(message);
        if (taken == FrameChannel::Taken::Nothing) return;
        if (taken == FrameChannel::Taken::Damaged) {
            Close();  // no request number to answer
            return;
        }
        dispatching_ = true;
        auto reply = dispatcher_.Dispatch(session_, message, sendInterim);
        dispatching_ = false;
        if (closed_) {
            NotifyClosed();
            return;
        }
        if (!reply) {
            Close();
            return;
        }
        Send(*reply);
    }
}

void ClientConnection::Send(const ReplyEnvelope& reply) {
    if (closed_) return;
    // The reply's data (a piece of a file, say) is framed where it lies,
    // after the envelope's head.
    envelope_.clear();
    std::string_view data = reply.Data;
    if (EncodeReplyHead(reply, envelope_) != CodecError::None) {
        envelope_.clear();
        EncodeReply(FailureReply(reply.RequestNumber, "Resposta grande demais."), envelope_);
        data = {};
    }
    if (!channel_.PackMessage(envelope_, data, pending_)) {
        Close();
        return;
    }
    Flush();
}

void ClientConnection::Flush() {
    if (closed_ || writing_ || pending_.Empty()) return;
    asio::error_code error;
    auto written = socket_.write_some(asio::buffer(pending_.Data(), pending_.Size()), error);
    if (error && error != asio::error::would_block && error != asio::error::try_again) {
        Close();
        return;
    }
    pending_.EraseFront(written);
    if (pending_.Empty()) return;
    writing_ = true;
    inFlight_.Swap(pending_);
    asio::async_write(socket_, asio::buffer(inFlight_.Data(), inFlight_.Size()),
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                          self->OnWritten(error);
                      });
}

void ClientConnection::OnWritten(const asio::error_code& error) {
    writing_ = false;
    inFlight_.Clear();
    if (closed_) return;
    if (error) {
        Close();
        return;
    }
    Flush();
    ReadMore();
}

bool ClientConnection::OutgoingBacklogged() const {
    return pending_.Size() + inFlight_.Size() > kOutgoingBacklog;
}

}  // namespace kovra::server

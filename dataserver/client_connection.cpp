#include "dataserver/client_connection.h"

#include <malloc.h>

#include <algorithm>
#include <exception>
#include <mutex>

namespace kovra::server {

namespace {

// Past this many unsent bytes the connection stops reading requests until the
// client has taken its replies.
constexpr std::size_t kOutgoingBacklog = std::size_t{8} << 20;

// Before authenticating, a client needs to send one small request: anything
// larger would let an unknown peer make the server unpack and hold megabytes.
constexpr std::size_t kLoginUnpackedBytes = std::size_t{64} << 10;
constexpr std::size_t kLoginReceiveBytes = std::size_t{128} << 10;
// Before authenticating, one request is answered at a time and at most this
// many bytes of replies wait for the client.
constexpr std::size_t kLoginReplyBytes = std::size_t{64} << 10;
// Buffers that one large message grew past this are given back once the
// connection is idle.
constexpr std::size_t kKeptBufferBytes = std::size_t{1} << 20;
// The first byte of every TLS handshake record.
constexpr char kTlsHandshakeRecord = 0x16;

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

ClientConnection::ClientConnection(std::unique_ptr<ConnectionStream> stream, int sessionId,
                                   RequestDispatcher& dispatcher, ConnectionLimits limits,
                                   ClosedHandler onClosed)
    : stream_(std::move(stream)),
      session_{sessionId, false},
      dispatcher_(dispatcher),
      onClosed_(std::move(onClosed)),
      limits_(limits),
      channel_(limits.ReceiveBytes, limits.UnpackedBytes, limits.WindowLog),
      loginTimer_(stream_->Executor()) {
    KeepReplyMemory();
    ApplySessionLimits();
}

void ClientConnection::Start() {
    // The login time also bounds the TLS handshake.
    ArmLoginTimer();
    stream_->Start([self = shared_from_this()](const asio::error_code& error) {
        if (self->closed_) return;
        if (error) {
            self->Close();
            return;
        }
        self->ReadMore();
    });
}

void ClientConnection::ArmLoginTimer() {
    loginTimer_.expires_after(limits_.LoginTime);
    loginTimer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
        if (!error && !self->session_.Trusted()) self->Close();
    });
}

void ClientConnection::ApplySessionLimits() {
    if (session_.Trusted()) {
        channel_.SetUnpackLimit(limits_.UnpackedBytes);
        loginTimer_.cancel();
    } else {
        channel_.SetUnpackLimit(std::min(limits_.UnpackedBytes, kLoginUnpackedBytes));
    }
}

bool ClientConnection::ReceiveAllowed(std::size_t count) const {
    return session_.Trusted() || channel_.HeldBytes() + count <= kLoginReceiveBytes;
}

void ClientConnection::Close() {
    if (closed_) return;
    closed_ = true;
    loginTimer_.cancel();
    stream_->Close();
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
    stream_->AsyncReadSome(
        asio::buffer(readBuffer_),
        [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
            self->OnRead(error, count);
        });
}

void ClientConnection::OnRead(const asio::error_code& error, std::size_t count) {
    reading_ = false;
    if (closed_) return;
    if (error || !ReceiveAllowed(count)) {
        Close();
        return;
    }
    if (!receivedAny_ && count > 0) {
        receivedAny_ = true;
        if (!stream_->Secure() && readBuffer_[0] == kTlsHandshakeRecord) {
            Close();
            return;
        }
    }
    try {
        channel_.Append(readBuffer_.data(), count);
    } catch (const std::exception&) {
        Close();
        return;
    }
    if (AnswerGuarded()) ReadMore();
}

bool ClientConnection::AnswerGuarded() {
    try {
        AnswerFrames();
    } catch (const std::exception&) {
        // Out of memory or the like while serving this client: it loses its
        // connection, the server and the other clients go on.
        dispatching_ = false;
        Close();
        return false;
    }
    return !closed_;
}

void ClientConnection::AnswerFrames() {
    auto sendInterim = [this](const ReplyEnvelope& interim) { Send(interim); };
    std::string_view message;
    for (;;) {
        // The rest waits in the channel until the client takes its replies;
        // before authenticating, until it has taken every reply.
        if (closed_ || OutgoingBacklogged()) return;
        if (!session_.Trusted() && (!pending_.Empty() || !inFlight_.Empty())) return;
        auto taken = channel_.TakeMessage(message);
        if (taken == FrameChannel::Taken::Nothing) {
            ReleaseIfIdle();
            return;
        }
        if (taken == FrameChannel::Taken::Damaged) {
            Close();  // no request number to answer
            return;
        }
        dispatching_ = true;
        auto reply = dispatcher_.Dispatch(session_, message, sendInterim);
        dispatching_ = false;
        ApplySessionLimits();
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

// Once every reply is out and no request waits, what one large message grew
// is given back; a stream of messages keeps its buffers.
void ClientConnection::ReleaseIfIdle() {
    if (writing_ || !pending_.Empty() || !inFlight_.Empty() || channel_.HeldBytes() > 0) return;
    channel_.ReleaseLargeBuffers(kKeptBufferBytes);
    if (envelope_.capacity() > kKeptBufferBytes) std::string().swap(envelope_);
    if (pending_.Capacity() > kKeptBufferBytes) pending_.Release();
    if (inFlight_.Capacity() > kKeptBufferBytes) inFlight_.Release();
    stream_->ReleaseIdleBuffers(kKeptBufferBytes);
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
    if (!session_.Trusted() && pending_.Size() + inFlight_.Size() > kLoginReplyBytes) {
        Close();
        return;
    }
    Flush();
}

void ClientConnection::Flush() {
    if (closed_ || writing_ || pending_.Empty()) return;
    asio::error_code error;
    auto written = stream_->WriteNow(asio::buffer(pending_.Data(), pending_.Size()), error);
    if (error) {
        Close();
        return;
    }
    pending_.EraseFront(written);
    if (pending_.Empty()) return;
    writing_ = true;
    inFlight_.Swap(pending_);
    stream_->AsyncWrite(asio::buffer(inFlight_.Data(), inFlight_.Size()),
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
    if (AnswerGuarded()) ReadMore();
}

bool ClientConnection::OutgoingBacklogged() const {
    return pending_.Size() + inFlight_.Size() > kOutgoingBacklog;
}

}  // namespace kovra::server

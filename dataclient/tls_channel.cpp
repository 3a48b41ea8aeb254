/*
 * Carries bytes between a TLS stream and two memory buffers. After a successful handshake ReadMore
 * keeps one read running, OnRead appends to inbox_ and Read drains it; Queue fills outbox_ and
 * WriteMore sends it batch by batch. The flags reading_ and writing_ allow one operation of each
 * kind at a time. Each pending operation holds a shared pointer to the channel, so the channel
 * must be owned by a shared_ptr before Handshake is called.
 */
#include "dataclient/tls_channel.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>

#include "dataclient/socket_error.h"
#include "protocol/certificate_fingerprint.h"

namespace kovra {
namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} << 10;
// Past this many decrypted bytes not yet taken, reading pauses until the
// framing takes them; past this many queued, Queue takes no more for now.
constexpr std::size_t kInboxLimit = std::size_t{8} << 20;
// The batch being written is not counted, so nearly twice this much can be waiting in memory.
constexpr std::size_t kOutboxLimit = std::size_t{4} << 20;

// Only parses the text as an IPv4 or IPv6 address; no name is looked up.
bool IsAddress(const std::string& host) {
    std::error_code error;
    asio::ip::make_address(host, error);
    return !error;
}

}  // namespace

// The stream only refers to the socket, so the owner must keep the socket alive as long as the
// channel uses it.
TlsChannel::TlsChannel(asio::ip::tcp::socket& socket, const ConnectionSecurity& security,
                       const std::string& host, Callbacks callbacks)
    : stream_(socket, context_),
      handshakeTimer_(socket.get_executor()),
      callbacks_(std::move(callbacks)),
      pin_(security.PinnedFingerprint),
      host_(host) {
    std::error_code ignored;
    context_.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                             asio::ssl::context::no_tlsv1_1,
                         ignored);
    // The system's authorities are needed only when no pin decides.
    if (pin_.empty()) context_.set_default_verify_paths(ignored);
    Verify();
    // The server name extension carries host names, not address literals, so it is left out when
    // the host is an address.
    if (!IsAddress(host_)) SSL_set_tlsext_host_name(stream_.native_handle(), host_.c_str());
}

// A pinned fingerprint decides alone: the server's own certificate must be
// that one, whoever issued it. Without a pin the usual checks apply.
void TlsChannel::Verify() {
    stream_.set_verify_mode(asio::ssl::verify_peer);
    if (!pin_.empty()) {
        stream_.set_verify_callback([this](bool, asio::ssl::verify_context& context) {
            X509_STORE_CTX* store = context.native_handle();
            // Depth 0 is the server's own certificate. The issuers above it are passed over, so a
            // self-signed certificate can match a pin.
            if (X509_STORE_CTX_get_error_depth(store) > 0) return true;
            const bool same = SameFingerprint(
                pin_, CertificateFingerprint(X509_STORE_CTX_get_current_cert(store)));
            // The callback can run more than once for a certificate, so a mismatch once seen stays
            // recorded for HandshakeFailure.
            pinMismatch_ = pinMismatch_ || !same;
            return same;
        });
        return;
    }
    stream_.set_verify_callback([this, check = asio::ssl::host_name_verification(host_)](
                                    bool preverified, asio::ssl::verify_context& context) mutable {
        const bool trusted = check(preverified, context);
        // Remembers why the handshake fails, because the error that follows does not tell this
        // case apart from others.
        untrusted_ = untrusted_ || !trusted;
        return trusted;
    });
}

// Runs the handshake against a timer. On expiry the timer cancels the socket's operations, which
// makes the handshake complete with an error, so handshaken is called from one place only.
void TlsChannel::Handshake(std::chrono::milliseconds limit) {
    auto self = shared_from_this();
    handshakeTimer_.expires_after(limit);
    handshakeTimer_.async_wait([self](const std::error_code& error) {
        if (error || self->abandoned_) return;
        self->timedOut_ = true;
        std::error_code ignored;
        self->stream_.next_layer().cancel(ignored);
    });
    stream_.async_handshake(asio::ssl::stream_base::client, [self](const std::error_code& error) {
        self->handshakeTimer_.cancel();
        if (self->abandoned_) return;
        const int failure = error ? self->HandshakeFailure(error) : 0;
        // Reading starts before the owner is told, but its completion cannot run inside this call,
        // so handshaken still comes before the first received.
        if (failure == 0) self->ReadMore();
        self->callbacks_.handshaken(failure);
    });
}

// The order matters: a refused certificate or an expired timer also surfaces as an ordinary error,
// so the recorded causes are looked at before the error itself.
int TlsChannel::HandshakeFailure(const std::error_code& error) const {
    if (pinMismatch_) return kTlsFingerprintMismatch;
    if (untrusted_) return kTlsCertificateUntrusted;
    if (timedOut_) return SocketErrorNumberFromErrno(ETIMEDOUT);
    if (error.category() == asio::error::get_system_category() && error.value() != 0 &&
        error != asio::error::eof) {
        return SocketErrorNumber(error);
    }
    return kTlsHandshakeFailed;
}

// Clearing the callbacks also releases whatever they hold. Operations still pending keep the
// channel alive until they complete.
void TlsChannel::Abandon() {
    abandoned_ = true;
    callbacks_ = {};
    handshakeTimer_.cancel();
}

void TlsChannel::ReadMore() {
    // The limit is tested before a read starts, so the inbox can exceed 8 MiB by at most one 64
    // KiB chunk.
    if (reading_ || abandoned_ || Pending() > kInboxLimit) return;
    reading_ = true;
    chunk_.resize(kChunkBytes);
    stream_.async_read_some(
        asio::buffer(chunk_),
        [self = shared_from_this()](const std::error_code& error, std::size_t count) {
            self->OnRead(error, count);
        });
}

void TlsChannel::OnRead(const std::error_code& error, std::size_t count) {
    reading_ = false;
    if (abandoned_) return;
    // Bytes that arrive together with an error are delivered before the end is reported.
    if (count > 0) {
        inbox_.append(chunk_.data(), count);
        callbacks_.received();
    }
    if (error) {
        // A close with or without TLS's closing message, or a reset.
        const bool clean = error == asio::error::eof || error == asio::ssl::error::stream_truncated;
        // The owner may have called Abandon from received, so the flag is tested again.
        if (!abandoned_) callbacks_.ended(clean ? 0 : SocketErrorNumber(error));
        return;
    }
    ReadMore();
}

// Copies from inboxHead_ onwards and frees the buffer only once it is empty. With 10 bytes
// waiting, reads of 4 return 4, 4, 2 and then 0. Taking bytes may bring the inbox under its limit,
// so a paused read is resumed here.
std::size_t TlsChannel::Read(void* destination, std::size_t count) {
    const std::size_t n = std::min(count, Pending());
    std::memcpy(destination, inbox_.data() + inboxHead_, n);
    inboxHead_ += n;
    if (inboxHead_ == inbox_.size()) {
        inbox_.clear();
        inboxHead_ = 0;
    }
    ReadMore();
    return n;
}

std::size_t TlsChannel::Queue(const void* source, std::size_t count) {
    // The inner min keeps the subtraction from wrapping below zero. With 100 bytes of room and 300
    // offered, 100 are taken and the caller must offer the other 200 again.
    const std::size_t room = kOutboxLimit - std::min(kOutboxLimit, outbox_.size());
    const std::size_t n = std::min(count, room);
    outbox_.append(static_cast<const char*>(source), n);
    WriteMore();
    return n;
}

void TlsChannel::WriteMore() {
    if (writing_ || abandoned_ || outbox_.empty()) return;
    writing_ = true;
    // The buffer of a running write must not change or move. New bytes therefore collect in
    // outbox_ while inFlight_ stays untouched until the completion.
    inFlight_.swap(outbox_);
    outbox_.clear();
    asio::async_write(stream_, asio::buffer(inFlight_),
                      [self = shared_from_this()](const std::error_code& error, std::size_t) {
                          self->writing_ = false;
                          self->inFlight_.clear();
                          if (self->abandoned_) return;
                          if (error) {
                              self->callbacks_.sendFailed(SocketErrorNumber(error));
                              return;
                          }
                          self->WriteMore();
                      });
}

}  // namespace kovra

#include "dataclient/tls_channel.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>

#include "dataclient/socket_error.h"
#include "protocol/certificate_fingerprint.h"

namespace kovra {
namespace {

constexpr std::size_t kReceiveBytes = std::size_t{256} << 10;
// Past this many received bytes not yet taken, reading pauses until the
// framing takes them; past this many encrypted bytes not yet written, Queue
// takes no more for now.
constexpr std::size_t kIncomingLimit = std::size_t{8} << 20;
constexpr std::size_t kOutboxLimit = std::size_t{4} << 20;

bool IsAddress(const std::string& host) {
    std::error_code error;
    asio::ip::make_address(host, error);
    return !error;
}

// TLS 1.2 and newer; the system's authorities only where no pin decides.
asio::ssl::context ClientContext(bool pinned) {
    asio::ssl::context context(asio::ssl::context::tls_client);
    std::error_code ignored;
    context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                            asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                            asio::ssl::context::no_tlsv1_1,
                        ignored);
    if (!pinned) context.set_default_verify_paths(ignored);
    return context;
}

}  // namespace

TlsChannel::TlsChannel(asio::ip::tcp::socket& socket, const ConnectionSecurity& security,
                       const std::string& host, Callbacks callbacks)
    : context_(ClientContext(!security.PinnedFingerprint.empty())),
      socket_(socket),
      session_(SSL_new(context_.native_handle())),
      handshakeTimer_(socket.get_executor()),
      callbacks_(std::move(callbacks)),
      pin_(security.PinnedFingerprint),
      host_(host) {
    SSL* ssl = session_.Native();
    SSL_set_connect_state(ssl);
    SSL_set_app_data(ssl, this);
    Verify();
    if (!IsAddress(host_)) SSL_set_tlsext_host_name(ssl, host_.c_str());
}

// A pinned fingerprint decides alone: the server's own certificate must be
// that one, whoever issued it. Without a pin the usual checks apply.
void TlsChannel::Verify() {
    SSL_set_verify(session_.Native(), SSL_VERIFY_PEER, &TlsChannel::VerifyCertificate);
    if (!pin_.empty()) {
        verify_ = [this](bool, X509_STORE_CTX* store) {
            if (X509_STORE_CTX_get_error_depth(store) > 0) return true;
            const bool same = SameFingerprint(
                pin_, CertificateFingerprint(X509_STORE_CTX_get_current_cert(store)));
            pinMismatch_ = pinMismatch_ || !same;
            return same;
        };
        return;
    }
    verify_ = [this, check = asio::ssl::host_name_verification(host_)](
                  bool preverified, X509_STORE_CTX* store) mutable {
        asio::ssl::verify_context context(store);
        const bool trusted = check(preverified, context);
        untrusted_ = untrusted_ || !trusted;
        return trusted;
    };
}

int TlsChannel::VerifyCertificate(int preverified, X509_STORE_CTX* store) {
    auto* ssl =
        static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* self = static_cast<TlsChannel*>(SSL_get_app_data(ssl));
    return self->verify_(preverified != 0, store) ? 1 : 0;
}

void TlsChannel::Handshake(std::chrono::milliseconds limit) {
    auto self = shared_from_this();
    handshakeTimer_.expires_after(limit);
    handshakeTimer_.async_wait([self](const std::error_code& error) {
        if (error || self->abandoned_ || !self->handshaking_) return;
        self->timedOut_ = true;
        std::error_code ignored;
        self->socket_.cancel(ignored);
    });
    handshaking_ = true;
    ContinueHandshake();
}

void TlsChannel::ContinueHandshake() {
    const TlsSession::Step step = session_.Handshake();
    WriteMore();
    switch (step) {
        case TlsSession::Step::Done:
            return EndHandshake(0);
        case TlsSession::Step::WantRead:
            return Receive([this](const std::error_code& error, std::size_t) {
                if (error) return EndHandshake(HandshakeFailure(error));
                ContinueHandshake();
            });
        default:
            return EndHandshake(HandshakeFailure({}));
    }
}

void TlsChannel::EndHandshake(int failure) {
    handshaking_ = false;
    handshakeTimer_.cancel();
    if (abandoned_) return;
    if (failure == 0) ReadMore();
    callbacks_.handshaken(failure);
}

int TlsChannel::HandshakeFailure(const std::error_code& error) const {
    if (pinMismatch_) return kTlsFingerprintMismatch;
    if (untrusted_) return kTlsCertificateUntrusted;
    if (timedOut_) return SocketErrorNumberFromErrno(ETIMEDOUT);
    if (error && error != asio::error::eof) return SocketErrorNumber(error);
    return kTlsHandshakeFailed;
}

void TlsChannel::Abandon() {
    abandoned_ = true;
    callbacks_ = {};
    handshakeTimer_.cancel();
}

// One read of the socket at a time: the session's room stays put until it
// has been filled.
void TlsChannel::Receive(std::function<void(const std::error_code&, std::size_t)> next) {
    reading_ = true;
    socket_.async_read_some(asio::buffer(session_.IncomingRoom(kReceiveBytes), kReceiveBytes),
                            [self = shared_from_this(), next = std::move(next)](
                                const std::error_code& error, std::size_t count) {
                                self->reading_ = false;
                                self->session_.Received(count);
                                if (self->abandoned_) return;
                                next(error, count);
                            });
}

void TlsChannel::ReadMore() {
    if (reading_ || abandoned_ || ended_ || session_.IncomingSize() > kIncomingLimit) return;
    Receive([this](const std::error_code& error, std::size_t count) { OnRead(error, count); });
}

// The records are decrypted when the framing reads them, straight into its
// buffer; here they are only announced.
void TlsChannel::OnRead(const std::error_code& error, std::size_t count) {
    if (count > 0) callbacks_.received();
    if (error) {
        // A close without TLS's closing message, or a reset.
        return End(error == asio::error::eof ? 0 : SocketErrorNumber(error));
    }
    ReadMore();
}

void TlsChannel::End(int number) {
    if (ended_ || abandoned_) return;
    ended_ = true;
    callbacks_.ended(number);
}

std::size_t TlsChannel::Read(void* destination, std::size_t count) {
    TlsSession::Step step = TlsSession::Step::Done;
    const std::size_t n = session_.Decrypt(static_cast<char*>(destination), count, step);
    WriteMore();
    if (step == TlsSession::Step::Closed) End(0);
    if (step == TlsSession::Step::Failed) End(kTlsHandshakeFailed);
    ReadMore();
    return n;
}

std::size_t TlsChannel::Queue(const void* source, std::size_t count) {
    const std::size_t waiting = session_.OutgoingSize();
    const std::size_t n = std::min(count, kOutboxLimit - std::min(kOutboxLimit, waiting));
    if (n > 0 && !session_.Encrypt(static_cast<const char*>(source), n) && !abandoned_) {
        callbacks_.sendFailed(kTlsHandshakeFailed);
        return 0;
    }
    WriteMore();
    return n;
}

void TlsChannel::WriteMore() {
    if (writing_ || abandoned_ || !session_.HasOutgoing()) return;
    writing_ = true;
    session_.TakeOutgoing(inFlight_);
    asio::async_write(socket_, asio::buffer(inFlight_),
                      [self = shared_from_this()](const std::error_code& error, std::size_t) {
                          self->writing_ = false;
                          if (self->abandoned_) return;
                          if (error) {
                              self->callbacks_.sendFailed(SocketErrorNumber(error));
                              return;
                          }
                          self->WriteMore();
                      });
}

}  // namespace kovra

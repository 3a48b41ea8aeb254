/*
 * Runs a TLS connection over two memory buffers by giving OpenSSL a custom BIO. Received
 * ciphertext waits in incoming_ until a handshake or decrypt call pulls it through ReadCipher;
 * whatever OpenSSL sends is appended to outgoing_ by WriteCipher for the owner to take. Results of
 * the OpenSSL calls that did not succeed go through StepAfter, which turns them into a step and
 * keeps the error text.
 */
#include "protocol/tls_session.h"

#include <openssl/err.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace kovra {

namespace {

constexpr std::size_t kDecryptStep = std::size_t{64} << 10;

}  // namespace

// One BIO serves both directions, and SSL_set_bio takes over its single reference. It holds a
// pointer to this session, so the object must stay at its address.
TlsSession::TlsSession(SSL* ssl) : ssl_(ssl) {
    BIO* bio = BIO_new(Method());
    BIO_set_data(bio, this);
    BIO_set_init(bio, 1);
    SSL_set_bio(ssl_, bio, bio);
}

TlsSession::~TlsSession() {
    // Frees the BIO along with the connection.
    SSL_free(ssl_);
}

TlsSession::Step TlsSession::Handshake() {
    // SSL_get_error also looks at the thread's error queue, so an old entry there could turn a
    // plain wait for data into a failure.
    ERR_clear_error();
    return StepAfter(SSL_do_handshake(ssl_));
}

// Loops because one SSL_read_ex call returns at most one record's text. Bytes decrypted before a
// stop are still counted in the result, whatever step says.
std::size_t TlsSession::Decrypt(char* destination, std::size_t count, Step& step) {
    std::size_t total = 0;
    step = Step::Done;
    ERR_clear_error();
    while (total < count) {
        std::size_t got = 0;
        const int result = SSL_read_ex(ssl_, destination + total, count - total, &got);
        if (result <= 0) {
            step = StepAfter(result);
            break;
        }
        total += got;
    }
    return total;
}

// A record whose start came earlier is held inside OpenSSL, not counted in
// what has arrived: its text, up to a whole record's, is added for it.
std::size_t TlsSession::DecryptableAtMost() const {
    // With 100 bytes waiting, no text pending and a record partly held, the answer is 100 + 0 +
    // 16384 = 16484.
    const std::size_t held = SSL_has_pending(ssl_) == 1 ? SSL3_RT_MAX_PLAIN_LENGTH : 0;
    return incoming_.Size() + static_cast<std::size_t>(std::max(SSL_pending(ssl_), 0)) + held;
}

TlsSession::Step TlsSession::DecryptAll(ByteQueue& destination) {
    for (;;) {
        Step step = Step::Done;
        const std::size_t got = Decrypt(destination.Room(kDecryptStep), kDecryptStep, step);
        destination.Commit(got);
        // Done only means this piece was filled, so more may follow. The usual end is WantRead;
        // Done is never returned.
        if (step != Step::Done) return step;
    }
}

bool TlsSession::Encrypt(const char* source, std::size_t count) {
    if (count == 0) return true;
    std::size_t written = 0;
    ERR_clear_error();
    const int result = SSL_write_ex(ssl_, source, count, &written);
    if (result <= 0) {
        // Called to record the reason in failure_; the step itself is not needed.
        StepAfter(result);
        return false;
    }
    return written == count;
}

void TlsSession::TakeOutgoing(std::string& into) {
    into.clear();
    into.swap(outgoing_);
}

void TlsSession::ReleaseOutgoing(std::size_t keep) {
    // Swapping with a temporary frees the memory, which clear() would not promise.
    if (outgoing_.empty() && outgoing_.capacity() > keep) std::string().swap(outgoing_);
}

TlsSession::Step TlsSession::StepAfter(int result) {
    if (result > 0) return Step::Done;
    switch (SSL_get_error(ssl_, result)) {
        case SSL_ERROR_WANT_READ:
            return Step::WantRead;
        case SSL_ERROR_ZERO_RETURN:
            return Step::Closed;
        default:
            break;
    }
    char reason[256] = {};
    if (const unsigned long error = ERR_peek_last_error()) {
        ERR_error_string_n(error, reason, sizeof reason);
    }
    // Becomes empty when OpenSSL queued no error, even though the step is Failed.
    failure_ = reason;
    ERR_clear_error();
    return Step::Failed;
}

// The memory side: OpenSSL reads what arrived and appends what it sends.
int TlsSession::ReadCipher(BIO* bio, char* destination, int count) {
    auto* session = static_cast<TlsSession*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    const std::size_t n = std::min(session->incoming_.Size(), static_cast<std::size_t>(count));
    if (n == 0) {
        // The retry flag makes OpenSSL report WANT_READ; without it an empty buffer would look
        // like a broken connection.
        BIO_set_retry_read(bio);
        return -1;
    }
    std::memcpy(destination, session->incoming_.Data(), n);
    session->incoming_.Consume(n);
    return static_cast<int>(n);
}

int TlsSession::WriteCipher(BIO* bio, const char* source, int count) {
    auto* session = static_cast<TlsSession*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    session->outgoing_.append(source, static_cast<std::size_t>(count));
    return count;
}

long TlsSession::Control(BIO* bio, int command, long, void*) {
    auto* session = static_cast<TlsSession*>(BIO_get_data(bio));
    switch (command) {
        // OpenSSL flushes during the handshake and needs success here, though nothing is buffered
        // below outgoing_.
        case BIO_CTRL_FLUSH:
            return 1;
        case BIO_CTRL_PENDING:
            return static_cast<long>(std::min<std::size_t>(session->incoming_.Size(), LONG_MAX));
        case BIO_CTRL_WPENDING:
            return static_cast<long>(session->outgoing_.size());
        default:
            return 0;
    }
}

BIO_METHOD* TlsSession::Method() {
    // Built once, on first use, and shared by all sessions for the life of the process.
    static BIO_METHOD* const method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "kovra-tls");
        BIO_meth_set_read(made, &TlsSession::ReadCipher);
        BIO_meth_set_write(made, &TlsSession::WriteCipher);
        BIO_meth_set_ctrl(made, &TlsSession::Control);
        return made;
    }();
    return method;
}

}  // namespace kovra

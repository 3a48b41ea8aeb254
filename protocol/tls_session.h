#pragma once
// One TLS connection's OpenSSL state with the network side kept in memory.
// The owner receives ciphertext from its socket straight into IncomingRoom
// and sends Outgoing to its socket; OpenSSL never touches the socket. So a
// piece of a file, however many records it makes, goes out with one write,
// and one read takes in as many records as the socket holds.
//
// Every call may add ciphertext to send (the handshake, alerts, replies to
// the peer's own messages): the owner sends Outgoing after each one.
//
// Thread rules: one thread at a time.

#include <openssl/ssl.h>

#include <cstddef>
#include <string>

#include "protocol/byte_queue.h"

namespace kovra {

class TlsSession {
  public:
    enum class Step {
        Done,      // the handshake finished, or bytes were decrypted
        WantRead,  // more ciphertext must arrive first
        Closed,    // the peer ended TLS with its closing message
        Failed,    // broken TLS: a refused certificate, a damaged record, ...
    };

    // Takes ownership of ssl (fresh from SSL_new, in client or server state).
    explicit TlsSession(SSL* ssl);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    SSL* Native() const { return ssl_; }

    Step Handshake();

    // Ciphertext from the peer: room for count bytes, then how many arrived.
    // The room stays in place while decrypting takes from the front.
    char* IncomingRoom(std::size_t count) { return incoming_.Room(count); }
    void Received(std::size_t count) { incoming_.Commit(count); }
    std::size_t IncomingSize() const { return incoming_.Size(); }
    // No more than this many bytes can be decrypted from what has arrived (a
    // record's text is never longer than the record); decrypting into a buffer
    // this large takes everything.
    std::size_t DecryptableAtMost() const;

    // Decrypts up to count bytes into destination; step says why it stopped
    // short (Done when destination is full).
    std::size_t Decrypt(char* destination, std::size_t count, Step& step);
    // Decrypts everything that has arrived, appending it to destination.
    Step DecryptAll(ByteQueue& destination);
    // Encrypts all of source into Outgoing; false when TLS is broken.
    bool Encrypt(const char* source, std::size_t count);

    // Ciphertext for the peer: take it by swapping with an emptied buffer.
    bool HasOutgoing() const { return !outgoing_.empty(); }
    std::size_t OutgoingSize() const { return outgoing_.size(); }
    void TakeOutgoing(std::string& into);
    // Gives the outgoing buffer back when it is empty and grew past keep bytes.
    void ReleaseOutgoing(std::size_t keep);

    // OpenSSL's reason for the last failure (for logs), empty if none.
    const std::string& Failure() const { return failure_; }

  private:
    Step StepAfter(int result);

    static int ReadCipher(BIO* bio, char* destination, int count);
    static int WriteCipher(BIO* bio, const char* source, int count);
    static long Control(BIO* bio, int command, long number, void* pointer);
    static BIO_METHOD* Method();

    SSL* ssl_;
    ByteQueue incoming_;
    std::string outgoing_;
    std::string failure_;
};

}  // namespace kovra

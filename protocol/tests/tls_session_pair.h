#pragma once
// A client and a server TlsSession joined in memory: the server holds a
// throwaway self-signed certificate, and Pump carries each side's outgoing
// ciphertext to the other, whole or in slices of a chosen size.

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "protocol/tls_session.h"

namespace kovra::testing_support {

struct SslContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
using SslContext = std::unique_ptr<SSL_CTX, SslContextFree>;

// A server context with a new P-256 key and a certificate for "kovra-test".
inline SslContext SelfSignedServerContext() {
    SslContext context(SSL_CTX_new(TLS_server_method()));
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("kovra-test"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    SSL_CTX_use_certificate(context.get(), certificate);
    SSL_CTX_use_PrivateKey(context.get(), key);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return context;
}

// A client context that takes any certificate (these tests are about records).
inline SslContext TrustingClientContext() {
    SslContext context(SSL_CTX_new(TLS_client_method()));
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
    return context;
}

class TlsSessionPair {
  public:
    explicit TlsSessionPair(int maxVersion = 0)
        : serverContext_(SelfSignedServerContext()),
          clientContext_(TrustingClientContext()),
          server(NewSession(serverContext_.get(), maxVersion, false)),
          client(NewSession(clientContext_.get(), maxVersion, true)) {}

    // Moves what from has for the peer into to, slice bytes at a time (0: whole).
    static std::size_t Pump(TlsSession& from, TlsSession& to, std::size_t slice = 0) {
        std::string bytes;
        from.TakeOutgoing(bytes);
        const std::size_t step = slice == 0 ? std::max<std::size_t>(bytes.size(), 1) : slice;
        for (std::size_t at = 0; at < bytes.size(); at += step) {
            const std::size_t n = std::min(step, bytes.size() - at);
            std::memcpy(to.IncomingRoom(n), bytes.data() + at, n);
            to.Received(n);
        }
        return bytes.size();
    }

    // Runs both handshakes to their end; true when both finished.
    bool Handshake() {
        TlsSession::Step clientStep = client.Handshake();
        TlsSession::Step serverStep = TlsSession::Step::WantRead;
        for (int round = 0; round < 10; ++round) {
            Pump(client, server);
            serverStep = server.Handshake();
            Pump(server, client);
            clientStep = client.Handshake();
            if (clientStep == TlsSession::Step::Done && serverStep == TlsSession::Step::Done) {
                Pump(client, server);
                return true;
            }
            if (clientStep == TlsSession::Step::Failed || serverStep == TlsSession::Step::Failed)
                return false;
        }
        return false;
    }

  private:
    static SSL* NewSession(SSL_CTX* context, int maxVersion, bool isClient) {
        SSL* ssl = SSL_new(context);
        if (maxVersion != 0) SSL_set_max_proto_version(ssl, maxVersion);
        if (isClient) {
            SSL_set_connect_state(ssl);
        } else {
            SSL_set_accept_state(ssl);
        }
        return ssl;
    }

    SslContext serverContext_;
    SslContext clientContext_;

  public:
    TlsSession server;
    TlsSession client;
};

}  // namespace kovra::testing_support

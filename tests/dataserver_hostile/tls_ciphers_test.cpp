// The TLS port takes TLS 1.2 only with authenticated encryption: a client
// that offers nothing but CBC suites gets no connection, one that offers an
// AEAD suite gets one.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/support/data_server_process.h"

namespace kovra::testing_support {
namespace {

// Whether a TLS 1.2 handshake offering only these suites completes.
bool HandshakeWith(int port, const char* suites) {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()),
                                                              SSL_CTX_free);
    // Both bounds pin the handshake to TLS 1.2. With 1.3 allowed it could complete whatever the
    // list says, because `SSL_CTX_set_cipher_list` does not govern the 1.3 suites.
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(context.get(), TLS1_2_VERSION);
    // The certificate is not verified, so a failed handshake is not down to the client's distrust
    // of it.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
    // OpenSSL skips names it does not know and fails only when no suite is left, so a wholly
    // unusable list is reported here.
    EXPECT_EQ(SSL_CTX_set_cipher_list(context.get(), suites), 1) << suites;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // Reported as a failure of its own: a bare false would pass for the refusal that the CBC
        // case expects.
        ADD_FAILURE() << "no connection to the TLS port";
        return false;
    }
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), SSL_free);
    // `SSL_set_fd` leaves the socket with the caller, and `SSL_free` will not close it, hence the
    // explicit close on both ways out.
    SSL_set_fd(ssl.get(), fd);
    const bool done = SSL_connect(ssl.get()) == 1;
    ::close(fd);
    return done;
}

TEST(HostileTls, TlsOneTwoTakesOnlyAuthenticatedEncryption) {
    DataServerProcess server(
        DataServerProcess::Options{.Demo = false, .ExtraSettings = {}, .Tls = true});
    // The list includes ECDHE-ECDSA suites, the same key exchange and signature as the accepted
    // ones below, so a mismatch with the certificate's key cannot explain the refusal.
    EXPECT_FALSE(HandshakeWith(server.TlsPort(),
                               "ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES256-SHA:"
                               "ECDHE-ECDSA-AES128-SHA256:ECDHE-ECDSA-AES256-SHA384:"
                               "ECDHE-RSA-AES128-SHA:AES128-SHA:AES256-SHA:AES128-SHA256"));
    // The AEAD suites are offered one at a time, so each must be accepted by itself.
    EXPECT_TRUE(HandshakeWith(server.TlsPort(), "ECDHE-ECDSA-AES128-GCM-SHA256"));
    EXPECT_TRUE(HandshakeWith(server.TlsPort(), "ECDHE-ECDSA-CHACHA20-POLY1305"));
}

}  // namespace
}  // namespace kovra::testing_support

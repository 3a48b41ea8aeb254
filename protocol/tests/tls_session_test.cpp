#include "protocol/tls_session.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "protocol/tests/tls_session_pair.h"

namespace kovra {
namespace {

using testing_support::TlsSessionPair;

std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Decrypts what has arrived at `to` in reads of `chunk` bytes.
std::string DecryptAll(TlsSession& to, std::size_t chunk, TlsSession::Step& last) {
    std::string out;
    std::string buffer(chunk, '\0');
    for (;;) {
        const std::size_t got = to.Decrypt(buffer.data(), buffer.size(), last);
        out.append(buffer.data(), got);
        if (last != TlsSession::Step::Done) return out;
    }
}

// (TLS version, slice of ciphertext per arrival, size of each read)
class TlsSessionBytes : public ::testing::TestWithParam<std::tuple<int, std::size_t, std::size_t>> {
};

// Many records, arriving in slices that cut headers and bodies anywhere, and
// read into buffers smaller or larger than a record: the bytes come out whole.
TEST_P(TlsSessionBytes, EveryByteArrivesInOrderHoweverTheCiphertextIsCut) {
    const auto [version, slice, chunk] = GetParam();
    TlsSessionPair pair(version);
    ASSERT_TRUE(pair.Handshake());
    const std::string sent = RandomBytes(200000, 3);
    ASSERT_TRUE(pair.server.Encrypt(sent.data(), 90000));
    ASSERT_TRUE(pair.server.Encrypt(sent.data() + 90000, sent.size() - 90000));
    TlsSessionPair::Pump(pair.server, pair.client, slice);
    TlsSession::Step last = TlsSession::Step::Done;
    EXPECT_EQ(DecryptAll(pair.client, chunk, last), sent);
    EXPECT_EQ(last, TlsSession::Step::WantRead);

    // And the other way.
    ASSERT_TRUE(pair.client.Encrypt("request", 7));
    TlsSessionPair::Pump(pair.client, pair.server, slice);
    EXPECT_EQ(DecryptAll(pair.server, chunk, last), "request");
}

INSTANTIATE_TEST_SUITE_P(Cuts, TlsSessionBytes,
                         ::testing::Combine(::testing::Values(TLS1_2_VERSION, TLS1_3_VERSION),
                                            ::testing::Values(0, 1, 5, 4096, 17000),
                                            ::testing::Values(1000, 65536)));

TEST(TlsSession, ARecordCutShortWaitsForTheRest) {
    TlsSessionPair pair;
    ASSERT_TRUE(pair.Handshake());
    ASSERT_TRUE(pair.server.Encrypt("abcdef", 6));
    std::string wire;
    pair.server.TakeOutgoing(wire);
    std::memcpy(pair.client.IncomingRoom(wire.size() - 1), wire.data(), wire.size() - 1);
    pair.client.Received(wire.size() - 1);
    char out[16];
    TlsSession::Step step = TlsSession::Step::Done;
    EXPECT_EQ(pair.client.Decrypt(out, sizeof out, step), 0u);
    EXPECT_EQ(step, TlsSession::Step::WantRead);
    *pair.client.IncomingRoom(1) = wire.back();
    pair.client.Received(1);
    EXPECT_EQ(pair.client.Decrypt(out, sizeof out, step), 6u);
    EXPECT_EQ(std::string(out, 6), "abcdef");
}

// The reader sizes its buffer by DecryptableAtMost: when only a record's last
// bytes arrive, the text of the whole record must fit, or it stays unread
// until more arrives (and a reader waiting for that reply waits forever).
TEST(TlsSession, TheBoundCountsARecordWhoseStartCameEarlier) {
    TlsSessionPair pair;
    ASSERT_TRUE(pair.Handshake());
    const std::string sent = RandomBytes(16384, 5);
    ASSERT_TRUE(pair.server.Encrypt(sent.data(), sent.size()));
    std::string wire;
    pair.server.TakeOutgoing(wire);
    const std::size_t head = wire.size() - 10;
    std::memcpy(pair.client.IncomingRoom(head), wire.data(), head);
    pair.client.Received(head);
    char none[1];
    TlsSession::Step step = TlsSession::Step::Done;
    EXPECT_EQ(pair.client.Decrypt(none, sizeof none, step), 0u);
    EXPECT_EQ(step, TlsSession::Step::WantRead);

    std::memcpy(pair.client.IncomingRoom(10), wire.data() + head, 10);
    pair.client.Received(10);
    std::string out(pair.client.DecryptableAtMost(), '\0');
    out.resize(pair.client.Decrypt(out.data(), out.size(), step));
    EXPECT_EQ(out.size(), sent.size());
    EXPECT_TRUE(out == sent);
    EXPECT_EQ(step, TlsSession::Step::WantRead);
}

TEST(TlsSession, ADamagedRecordBreaksTheSession) {
    TlsSessionPair pair;
    ASSERT_TRUE(pair.Handshake());
    ASSERT_TRUE(pair.server.Encrypt("secret reply", 12));
    std::string wire;
    pair.server.TakeOutgoing(wire);
    wire[wire.size() - 3] ^= 0x40;
    std::memcpy(pair.client.IncomingRoom(wire.size()), wire.data(), wire.size());
    pair.client.Received(wire.size());
    char out[32];
    TlsSession::Step step = TlsSession::Step::Done;
    EXPECT_EQ(pair.client.Decrypt(out, sizeof out, step), 0u);
    EXPECT_EQ(step, TlsSession::Step::Failed);
    EXPECT_FALSE(pair.client.Failure().empty());
    // The alert it sends tells the peer so.
    EXPECT_TRUE(pair.client.HasOutgoing());
}

TEST(TlsSession, ThePeersClosingMessageEndsTheSession) {
    TlsSessionPair pair;
    ASSERT_TRUE(pair.Handshake());
    ASSERT_TRUE(pair.server.Encrypt("last", 4));
    SSL_shutdown(pair.server.Native());
    TlsSessionPair::Pump(pair.server, pair.client);
    TlsSession::Step step = TlsSession::Step::Done;
    EXPECT_EQ(DecryptAll(pair.client, 64, step), "last");
    EXPECT_EQ(step, TlsSession::Step::Closed);
}

TEST(TlsSession, AHandshakeWaitsForThePeerAndFailsOnARefusedCertificate) {
    TlsSessionPair pair;
    EXPECT_EQ(pair.client.Handshake(), TlsSession::Step::WantRead);
    EXPECT_TRUE(pair.client.HasOutgoing());  // its hello
    // A client that trusts no one refuses the server's self-signed certificate.
    SSL_set_verify(pair.client.Native(), SSL_VERIFY_PEER, nullptr);
    TlsSessionPair::Pump(pair.client, pair.server);
    EXPECT_EQ(pair.server.Handshake(), TlsSession::Step::WantRead);
    TlsSessionPair::Pump(pair.server, pair.client);
    EXPECT_EQ(pair.client.Handshake(), TlsSession::Step::Failed);
    EXPECT_FALSE(pair.client.Failure().empty());
}

TEST(TlsSession, GarbageInsteadOfAHandshakeFails) {
    TlsSessionPair pair;
    const std::string garbage = "GET / HTTP/1.0\r\n\r\n";
    std::memcpy(pair.server.IncomingRoom(garbage.size()), garbage.data(), garbage.size());
    pair.server.Received(garbage.size());
    EXPECT_EQ(pair.server.Handshake(), TlsSession::Step::Failed);
}

}  // namespace
}  // namespace kovra

// The data client over TLS against the real server: the server's certificate
// is accepted only as the installation says (the pinned fingerprint, else a
// trusted authority), a refused one is told in the system's words as an
// error of the connect, and a client and a port that do not speak the same
// way end at once with an error of their own instead of a time-out.

#include <gtest/gtest.h>

#include <string>

#include "dataclient/socket_error.h"
#include "tests/dataclient/client_fixture.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {
namespace {

const std::string kConnectFailure =
    "E:Erro no Cliente de Dados.\rCategoria : Conex\xE3o n\xE3o completada.\rNro do Erro : ";

// A fingerprint of the right form that is not the server's.
std::string OtherFingerprint(std::string fingerprint) {
    fingerprint[0] = fingerprint[0] == 'A' ? 'B' : 'A';
    return fingerprint;
}

class TlsConnectionTest : public ClientFixture {
  protected:
    TlsConnectionTest()
        : server(DataServerProcess::Options{.Demo = false, .ExtraSettings = {}, .Tls = true}) {
        client.Installation().AccessToken = server.Token();
        client.Installation().UseTls = true;
        client.Installation().TlsPort = server.TlsPort();
        client.Installation().TlsFingerprint = server.Fingerprint();
        // Longer than any refusal below may take: they must not end by time-out.
        client.Installation().AuthenticationReplyMs = 20000;
        PointAt(server.Port());
    }

    void ExpectRefusedWith(int number, const std::string& description) {
        EXPECT_FALSE(Connect());
        EXPECT_FALSE(client.IsActive());
        EXPECT_EQ(client.SocketErrorCategory(), kSocketErrorConnect);
        EXPECT_EQ(client.SocketErrorCode(), number);
        EXPECT_EQ(messages.KindsAndTexts(),
                  std::vector<std::string>{kConnectFailure + std::to_string(number) + "  " +
                                           description});
    }

    DataServerProcess server;
};

TEST_F(TlsConnectionTest, ThePinnedCertificateIsAcceptedInAnyWritingOfItsFingerprint) {
    std::string lower = server.Fingerprint();
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::erase(lower, ':');
    for (const std::string& pin : {server.Fingerprint(), lower}) {
        client.Installation().TlsFingerprint = pin;
        ASSERT_TRUE(Connect()) << pin;
        EXPECT_EQ(client.ServerName(), "KOVRA SERVIDOR DE DADOS OFICINA");
        EXPECT_FALSE(client.ServerFileExists("Nada\\Aqui.txt"));
        EXPECT_TRUE(client.IsActive());
        client.Deactivate();
    }
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(TlsConnectionTest, AnotherFingerprintRefusesTheServer) {
    client.Installation().TlsFingerprint = OtherFingerprint(server.Fingerprint());
    ExpectRefusedWith(kTlsFingerprintMismatch,
                      "Certificado do servidor de dados difere do definido na instala\xE7\xE3o");
}

TEST_F(TlsConnectionTest, AFingerprintThatIsNoneRefusesTheServer) {
    client.Installation().TlsFingerprint = "AB:CD";
    ExpectRefusedWith(kTlsFingerprintMismatch,
                      "Certificado do servidor de dados difere do definido na instala\xE7\xE3o");
}

TEST_F(TlsConnectionTest, ASelfSignedCertificateWithoutAPinIsRefused) {
    client.Installation().TlsFingerprint.clear();
    ExpectRefusedWith(kTlsCertificateUntrusted,
                      "Certificado do servidor de dados n\xE3o reconhecido");
}

TEST_F(TlsConnectionTest, ATlsClientOnThePlainPortFailsItsHandshakeAtOnce) {
    client.Installation().TlsPort = 0;  // the workstation's port: the plain one
    ExpectRefusedWith(kTlsHandshakeFailed,
                      "Falha na conex\xE3o segura (TLS) com o servidor de dados");
}

TEST_F(TlsConnectionTest, APlainClientOnTheTlsPortIsToldItIsNoDataServer) {
    client.Installation().UseTls = false;
    PointAt(server.TlsPort());
    EXPECT_FALSE(Connect());
    EXPECT_FALSE(client.Accepted());
    PumpUntil([&] { return !client.IsActive(); });
    EXPECT_FALSE(client.IsActive());
    const auto entries = messages.KindsAndTexts();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("Conex\xE3o terminada inesperadamente."), std::string::npos)
        << entries[0];
}

TEST_F(TlsConnectionTest, FilesTravelWholeInPiecesOverTls) {
    ASSERT_TRUE(Connect());
    std::string bytes(3 * TCD::kFilePieceSize + 17, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + (i >> 11));
    ASSERT_TRUE(client.WriteStreamToFile("Seguro.bin", bytes));
    std::string back;
    ASSERT_TRUE(client.ReadFileToStream("Seguro.bin", back));
    EXPECT_EQ(back, bytes);
    EXPECT_TRUE(messages.Entries().empty());
}

}  // namespace
}  // namespace kovra::testing_support

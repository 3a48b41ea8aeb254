/*
 * Creates real certificates in a temporary directory and checks their file modes, their
 * fingerprints and the workstation settings derived from them. The fingerprint is read back from
 * the PEM file, so creating and reading are tested against each other. Failures are expected as an
 * empty result together with an error text that names the file or setting.
 */
#include "dataserver/tls_certificate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "dataserver/access_token.h"
#include "dataserver/workstation_settings.h"
#include "protocol/certificate_fingerprint.h"

namespace kovra::server {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory. The destructor removes it even after a failed ASSERT, which
// merely returns from the test body.
class TlsCertificateTest : public testing::Test {
  protected:
    TlsCertificateTest() : dir(fs::temp_directory_path() / ("kovra-tls-" + DrawAccessToken())) {
        fs::create_directories(dir);
    }
    ~TlsCertificateTest() override { fs::remove_all(dir); }

    // A file that cannot be examined gives 0, which never equals the expected 0600.
    static unsigned Mode(const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    fs::path dir;
};

TEST_F(TlsCertificateTest, EveryOfficeGetsItsOwnKeyReadableByItsOwnerOnly) {
    std::string error;
    ASSERT_EQ(CreateSelfSignedCertificate(dir / "a.pem", dir / "a.key", "OFICINA"), "");
    ASSERT_EQ(CreateSelfSignedCertificate(dir / "b.pem", dir / "b.key", "OFICINA"), "");
    EXPECT_EQ(Mode(dir / "a.key"), 0600u);
    EXPECT_EQ(Mode(dir / "a.pem"), 0600u);
    const auto a = ReadCertificateFingerprint(dir / "a.pem", error);
    EXPECT_EQ(error, "");
    const auto b = ReadCertificateFingerprint(dir / "b.pem", error);
    // SHA-256 has 32 bytes: 64 hex digits and 31 colons make 95 characters.
    EXPECT_EQ(a.size(), 95u) << a;
    EXPECT_FALSE(SameFingerprint(a, b));
    EXPECT_TRUE(SameFingerprint(a, a));
}

TEST_F(TlsCertificateTest, AFileThatHoldsNoCertificateIsReported) {
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before it is read.
    std::ofstream(dir / "not.pem") << "-----BEGIN NOTHING-----\n";
    std::string error;
    EXPECT_EQ(ReadCertificateFingerprint(dir / "not.pem", error), "");
    EXPECT_NE(error.find("not.pem"), std::string::npos);
    EXPECT_EQ(ReadCertificateFingerprint(dir / "missing.pem", error), "");
    EXPECT_NE(error, "");
}

TEST_F(TlsCertificateTest, WorkstationSettingsNameTheWayToTheServer) {
    ASSERT_EQ(CreateSelfSignedCertificate(dir / "c.pem", dir / "c.key", "OFICINA"), "");
    ServerSettings settings;
    settings.AccessToken = "ABCDEFGHIJKLMNOPQRSTUV1";
    settings.TlsCertificate = "c.pem";
    settings.TlsKey = "c.key";
    std::string error;
    // TLS is off by default, so neither port nor fingerprint appears. The whole text is compared,
    // which also fixes the order of the lines.
    EXPECT_EQ(FormatWorkstationSettings(dir, settings, error),
              "ACCESS_TOKEN=ABCDEFGHIJKLMNOPQRSTUV1\nSERVER_NAME=KOVRA SERVIDOR DE DADOS "
              "OFICINA\nTLS=0\nREQUESTS_IN_FLIGHT=1024\nCHECK_ACCESS=0\n");
    settings.TlsPort = 4499;
    const auto fingerprint = ReadCertificateFingerprint(dir / "c.pem", error);
    EXPECT_EQ(FormatWorkstationSettings(dir, settings, error),
              "ACCESS_TOKEN=ABCDEFGHIJKLMNOPQRSTUV1\nSERVER_NAME=KOVRA SERVIDOR DE DADOS "
              "OFICINA\nTLS=1\nTLS_PORT=4499\nTLS_FINGERPRINT=" +
                  fingerprint + "\nREQUESTS_IN_FLIGHT=1024\nCHECK_ACCESS=0\n");
    EXPECT_EQ(error, "");
    // Port 0 is not the off value: TLS counts as enabled but there is no port to tell the
    // workstations, so no settings are produced.
    settings.TlsPort = 0;
    EXPECT_EQ(FormatWorkstationSettings(dir, settings, error), "");
    EXPECT_NE(error.find("TLS_PORT"), std::string::npos);
    settings.TlsPort = 4499;
    settings.TlsCertificate = "missing.pem";
    EXPECT_EQ(FormatWorkstationSettings(dir, settings, error), "");
    EXPECT_NE(error.find("missing.pem"), std::string::npos);
}

}  // namespace
}  // namespace kovra::server

// kovra-cli across the internet: the office turns on its TLS port, writes the
// workstations' installation file with workstation-settings, and kovra-cli
// works over TLS with that file as it was written; the same file with another
// certificate's fingerprint is refused with the system's message, and
// nothing is sent in the clear instead.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/cli/cli_process.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CliTlsTest : public testing::Test {
  protected:
    CliTlsTest()
        : server(DataServerProcess::Options{.Demo = true, .ExtraSettings = {}, .Tls = true}),
          cli(server) {
        // The office fixes its TLS port (the one it serves on now) and writes the file.
        std::ofstream(server.OfficeDir() / "dataserver.ini", std::ios::app)
            << "TLS_PORT=" << server.TlsPort() << "\n";
        const auto result =
            RunDataServerProgram({"workstation-settings", server.OfficeDir().string()});
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        written = server.OfficeDir() / "installation.ini";
    }

    void Install(const std::string& text) const {
        std::ofstream(cli.ConfigDir() / "installation.ini", std::ios::binary) << text;
    }

    DataServerProcess server;
    CliProcess cli;
    fs::path written;
};

TEST_F(CliTlsTest, TheWrittenFileHoldsTheWayToTheServerAndOnlyItsOwnerReadsIt) {
    struct stat info {};
    ASSERT_EQ(::stat(written.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = ReadText(written);
    for (const std::string& line :
         {"ACCESS_TOKEN=" + server.Token(),
          std::string("SERVER_NAME=KOVRA SERVIDOR DE DADOS OFICINA"), std::string("TLS=1"),
          "TLS_PORT=" + std::to_string(server.TlsPort()), "TLS_FINGERPRINT=" + server.Fingerprint(),
          std::string("REQUESTS_IN_FLIGHT=1024")}) {
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " in\n" << text;
    }
}

TEST_F(CliTlsTest, KovraCliWorksOverTlsWithTheFileAsWritten) {
    fs::copy_file(written, cli.ConfigDir() / "installation.ini",
                  fs::copy_options::overwrite_existing);
    const auto status = cli.As(1, "ana123", {"status"});
    EXPECT_EQ(status.Exit, 0) << status.Err;
    EXPECT_NE(status.Out.find("Porta : " + std::to_string(server.TlsPort())), std::string::npos)
        << status.Out;
    const auto companies = cli.As(1, "ana123", {"--json", "companies"});
    EXPECT_EQ(companies.Exit, 0) << companies.Err;
    EXPECT_NE(companies.Out.find("\"ok\":true"), std::string::npos);
}

TEST_F(CliTlsTest, AnotherCertificatesFingerprintIsRefusedWithTheSystemsMessage) {
    std::string text = ReadText(written);
    const auto at = text.find("TLS_FINGERPRINT=") + 16;
    text[at] = text[at] == 'A' ? 'B' : 'A';
    Install(text);
    const auto result = cli.As(1, "ana123", {"companies"});
    EXPECT_EQ(result.Exit, 2);
    EXPECT_NE(result.Err.find("Certificado do servidor de dados difere do definido na "
                              "instala\xC3\xA7\xC3\xA3o"),
              std::string::npos)
        << result.Err;
    EXPECT_EQ(result.Out, "");
}

}  // namespace
}  // namespace kovra::testing_support

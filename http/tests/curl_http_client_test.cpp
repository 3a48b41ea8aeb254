// The libcurl client against a real server on loopback: what counts as a
// page, what counts as a failure, the size bound, cancelling, and https
// certificates being checked.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "http/curl_http_client.h"
#include "http/testing/local_http_server.h"

namespace kovra {
namespace {

using testing_support::LocalHttpServer;

// Zero bytes and \xE1, which alone is not valid UTF-8, would show up any handling of the body as a
// C string or as text. The bound of 1 << 20 (1048576) leaves room for the 300000 bytes.
TEST(CurlHttpClient, GetsAPageAndBinaryBodyWhole) {
    LocalHttpServer server;
    std::string binary(300000, '\0');
    // The cast keeps the low byte of i * 7. As 7 and 256 share no factor, all 256 byte values turn
    // up before the pattern repeats; i = 37 gives 259, stored as 3.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7);
    server.Serve("/index.htm", "<HTML>p\xE1gina</HTML>");
    server.Serve("/pacote.exe", binary);
    CurlHttpClient client;

    const HttpReply page = client.Get(server.Url("/index.htm"), 1 << 20);
    ASSERT_TRUE(page.Ok) << page.Error;
    EXPECT_EQ(page.Status, 200);
    EXPECT_EQ(page.Body, "<HTML>p\xE1gina</HTML>");
    const HttpReply file = client.Get(server.Url("/pacote.exe"), 1 << 20);
    ASSERT_TRUE(file.Ok) << file.Error;
    EXPECT_EQ(file.Body, binary);
}

TEST(CurlHttpClient, FailuresGiveNoBody) {
    LocalHttpServer server;
    server.ServeStatus("/erro.htm", 500);
    server.ServeTruncated("/curto.exe", std::string(1000, 'a'), 5000);
    // Past the 4096 that the loop below gives Get as its bound.
    server.Serve("/grande.exe", std::string(5000, 'b'));
    CurlHttpClient client;

    struct Case {
        std::string url;
        const char* what;
    } cases[] = {
        {server.Url("/falta.htm"), "missing page (404)"},
        {server.Url("/erro.htm"), "server error"},
        {server.Url("/curto.exe"), "body cut short of its length"},
        {server.Url("/grande.exe"), "body past the bound"},
        {"http://127.0.0.1:1/index.htm", "nobody listening"},
        {"ftp://127.0.0.1/index.htm", "a protocol other than http and https"},
        {"file:///etc/passwd", "a local file"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a miss, and c.what tells which
    // one it was.
    for (const Case& c : cases) {
        const HttpReply reply = client.Get(c.url, 4096);
        EXPECT_FALSE(reply.Ok) << c.what;
        EXPECT_TRUE(reply.Body.empty()) << c.what;
        EXPECT_FALSE(reply.Error.empty()) << c.what;
    }
}

TEST(CurlHttpClient, CancelStopsAStalledRequest) {
    LocalHttpServer server;
    server.ServeStalled("/index.htm");
    std::atomic<bool> cancel{false};
    // Get blocks the test's own thread, so another one has to raise the flag; it is atomic because
    // both threads touch it. The 300 ms let the request get under way first.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    CurlHttpClient client;
    const HttpReply reply = client.Get(server.Url("/index.htm"), 4096, &cancel);
    // The thread holds a reference to cancel and must end before that goes out of scope;
    // destroying a std::thread still joinable would also end the process.
    canceller.join();
    EXPECT_FALSE(reply.Ok);
}

// An https server of openssl's own, with a certificate made for the test.
class TlsServer {
  public:
    // The folder must exist already. Each failure before the child is started leaves pid_ at -1.
    explicit TlsServer(const std::filesystem::path& folder) {
        certificate_ = (folder / "cert.pem").string();
        const std::string key = (folder / "key.pem").string();
        // The address goes into subjectAltName because the client connects by IP and the
        // certificate has to name it. With -nodes the key has no passphrase, so s_server starts
        // without asking for one.
        const std::string make =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + certificate_ + " >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        port_ = FreePort();
        pid_ = fork();
        // In the child, execlp returns only on failure. _exit then skips the exit handlers and
        // buffered output copied from the test process, which would otherwise run twice.
        if (pid_ == 0) {
            const std::string port = std::to_string(port_);
            // With -www the server answers requests with a status page, which gives the test a
            // body that is not empty.
            execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", port.c_str(),
                   "-cert", certificate_.c_str(), "-key", key.c_str(), nullptr);
            _exit(127);
        }
        // Waits about ten seconds at most, 1000 tries 10 ms apart, and goes on at the first
        // connection accepted.
        for (int i = 0; i < 1000 && !Accepting(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TlsServer() {
        // The guard matters: kill with -1 would signal every process the user may signal. Waiting
        // then reaps the child, so the server is gone before its folder is removed.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Running() const { return pid_ > 0; }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    const std::string& Certificate() const { return certificate_; }

  private:
    bool Accepting() const {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port_));
        const bool connected =
            connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        return connected;
    }

    // Port 0 in the zeroed address makes bind pick a free port, which getsockname reads back. The
    // probe is closed so that the server can bind the same number.
    static int FreePort() {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return ntohs(address.sin_port);
    }

    std::string certificate_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// The same client asks the same address twice, and only the trusted certificates change in
// between, so the different outcome comes from them.
TEST(CurlHttpClient, HttpsRefusesAnUntrustedCertificateAndAcceptsATrustedOne) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kovra-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // The inner block ends the server before remove_all takes its certificate and key away.
        TlsServer server(folder);
        ASSERT_TRUE(server.Running()) << "openssl is needed for this test";
        CurlHttpClient client;
        const HttpReply untrusted = client.Get(server.Url(), 1 << 20);
        EXPECT_FALSE(untrusted.Ok);
        EXPECT_TRUE(untrusted.Body.empty());
        // The wording of the error tells a refused certificate from a server that merely could not
        // be reached.
        EXPECT_NE(untrusted.Error.find("certificate"), std::string::npos) << untrusted.Error;

        // A self-signed certificate is its own issuer, so trusting this one file completes the
        // chain.
        client.SetTrustedCertificates(server.Certificate());
        const HttpReply trusted = client.Get(server.Url(), 1 << 20);
        EXPECT_TRUE(trusted.Ok) << trusted.Error;
        EXPECT_FALSE(trusted.Body.empty());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kovra

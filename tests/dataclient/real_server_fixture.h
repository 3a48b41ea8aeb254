#pragma once
// A data client connected to a real kovra-dataserver started for the test on a
// free loopback port, in a temporary office (the demo office when asked).
//
// With KOVRA_TEST_TLS=1 in the environment the same tests run over TLS: the
// server listens on a TLS port too, and the client speaks TLS to it, pinning
// the certificate that init made.

#include <cstdlib>
#include <memory>
#include <string_view>

#include "tests/dataclient/client_fixture.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {

inline bool TestsOverTls() {
    const char* value = std::getenv("KOVRA_TEST_TLS");
    return value != nullptr && std::string_view(value) == "1";
}

class RealServerFixture : public ClientFixture {
  protected:
    explicit RealServerFixture(DataServerProcess::Options options = {})
        : server(std::make_unique<DataServerProcess>(WithTls(std::move(options)))) {
        Install(client, *server);
        PointAt(server->Port());
    }

    // The settings file names the plain port; over TLS the installation's TLS
    // port is dialled, taken again from the server (a restart may move it).
    void PointAt(int port, const std::string& address = "127.0.0.1") {
        Install(client, *server);
        ClientFixture::PointAt(port, address);
    }

    // The port the client dials: the TLS one when the tests run over TLS.
    int ServedPort() const { return TestsOverTls() ? server->TlsPort() : server->Port(); }

    static DataServerProcess::Options WithTls(DataServerProcess::Options options) {
        options.Tls = options.Tls || TestsOverTls();
        return options;
    }

    static void Install(TCD& client, const DataServerProcess& server) {
        InstallationSettings& installation = client.Installation();
        installation.AccessToken = server.Token();
        if (!TestsOverTls()) return;
        installation.UseTls = true;
        installation.TlsPort = server.TlsPort();
        installation.TlsFingerprint = server.Fingerprint();
    }

    // A second client of the same server, with its own folder and messages.
    struct OtherClient {
        explicit OtherClient(RealServerFixture& fixture) {
            client.SetWorkingFolder(folder.Path());
            Install(client, *fixture.server);
            client.SetAddress("127.0.0.1");
            std::ofstream(client.SettingsFile(), std::ios::binary)
                << "SERVIDOR=127.0.0.1\r\nPORTA=" << fixture.server->Port() << "\r\n";
            client.Activate();
            while (client.Connecting())
                client.ProcessEvents();
        }
        TempFolder folder;
        TCD client;
    };

    std::unique_ptr<DataServerProcess> server;
};

}  // namespace kovra::testing_support

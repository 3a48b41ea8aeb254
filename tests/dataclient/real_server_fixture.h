#pragma once
// A data client connected to a real kovra-dataserver started for the test on a
// free loopback port, in a temporary office (the demo office when asked).

#include <memory>

#include "tests/dataclient/client_fixture.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {

class RealServerFixture : public ClientFixture {
  protected:
    explicit RealServerFixture(DataServerProcess::Options options = {})
        : server(std::make_unique<DataServerProcess>(std::move(options))) {
        client.Installation().AccessToken = server->Token();
        PointAt(server->Port());
    }

    // A second client of the same server, with its own folder and messages.
    struct OtherClient {
        explicit OtherClient(RealServerFixture& fixture) {
            client.SetWorkingFolder(folder.Path());
            client.Installation().AccessToken = fixture.server->Token();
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

#pragma once
// A data client pointed at a test server: its own working folder with a
// settings file naming the server's port, a recording message port, and
// helpers that drive the client's I/O until something happened.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "foundation/message_port.h"
#include "foundation/testing/recording_message_port.h"

namespace kovra::testing_support {

class ClientFixture : public testing::Test {
  protected:
    ClientFixture() { client.SetWorkingFolder(folder.Path()); }

    // The settings file the client reads at every Activate.
    void PointAt(int port, const std::string& address = "127.0.0.1") {
        std::ofstream(client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=" << address << "\r\nPORTA=" << port << "\r\n";
    }

    // Runs the client's pump until done() holds; false when it never does
    // (the deadline only keeps a broken build from hanging).
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            client.ProcessEvents();
        }
        return true;
    }

    // Activates and waits until the connection was accepted or given up.
    bool Connect() {
        client.Activate();
        PumpUntil([&] { return !client.Connecting(); });
        return client.IsActive() && client.Accepted();
    }

    TempFolder folder;
    RecordingMessagePort messages;
    ScopedMessagePort useMessages{messages};
    TCD client;
};

}  // namespace kovra::testing_support

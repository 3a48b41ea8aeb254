// A reply that the event pump has already read ends the wait at once: the
// wait takes it before it would sleep on the connection.

#include <gtest/gtest.h>

#include <fstream>

#include "dataclient/socket_event_pump.h"
#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "foundation/testing/recording_message_port.h"
#include "tests/dataclient/held_reply_connection.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {
namespace {

TEST(WaitTurn, AReplyReadByThePumpIsTakenWithoutSleeping) {
    DataServerProcess server;
    TempFolder folder;
    RecordingMessagePort messages;
    ScopedMessagePort useMessages(messages);
    auto owned = std::make_unique<HeldReplyConnection>();
    HeldReplyConnection& connection = *owned;
    TCD client(std::move(owned));
    client.SetWorkingFolder(folder.Path());
    client.Installation().AccessToken = server.Token();
    std::ofstream(client.SettingsFile(), std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
    SocketEventPump pump(client);
    ScopedEventPump usePump(pump);
    client.Activate();
    while (client.Connecting())
        client.ProcessEvents();
    ASSERT_TRUE(client.Accepted());

    for (int request = 0; request < 3; ++request) {
        connection.ResetSleeps();
        EXPECT_FALSE(client.ServerFileExists("Nada\\Aqui.txt"));
        EXPECT_EQ(connection.Sleeps(), 0) << "request " << request;
    }
    EXPECT_TRUE(messages.Entries().empty());
}

}  // namespace
}  // namespace kovra::testing_support

// The data client driven by the Qt event loop through the bridge, against a
// real data server: connecting, the notifications as signals, requests from
// slots, replies taken as soon as the pump has read them, and the user's
// input held back while a request waits.

#include "uikit/data_client_bridge.h"

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "foundation/testing/recording_message_port.h"
#include "tests/dataclient/held_reply_connection.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {
namespace {

constexpr int kSignalWaitMs = 20000;

class BridgeTest : public ::testing::Test {
  protected:
    explicit BridgeTest(std::unique_ptr<DataConnection> connection = nullptr)
        : client(std::move(connection)) {
        client.SetWorkingFolder(folder.Path());
        client.Installation().AccessToken = server.Token();
        std::ofstream(client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
    }

    // Activates and lets the Qt event loop run until Connected was emitted.
    bool Connect(DataClientBridge& bridge) {
        QSignalSpy connected(&bridge, &DataClientBridge::Connected);
        client.Activate();
        return connected.wait(kSignalWaitMs) && client.Accepted();
    }

    DataServerProcess server;
    TempFolder folder;
    RecordingMessagePort messages;
    ScopedMessagePort useMessages{messages};
    TCD client;
};

TEST_F(BridgeTest, TheEventLoopConnectsAndTheNotificationsArriveAsSignals) {
    DataClientBridge bridge(client);
    QSignalSpy status(&bridge, &DataClientBridge::StatusChanged);
    QSignalSpy deactivating(&bridge, &DataClientBridge::Deactivating);
    QSignalSpy disconnected(&bridge, &DataClientBridge::Disconnected);
    EXPECT_FALSE(bridge.WatchingSocket());
    client.Activate();
    EXPECT_TRUE(bridge.WatchingConnect());  // no socket to watch yet
    QSignalSpy connected(&bridge, &DataClientBridge::Connected);
    ASSERT_TRUE(connected.wait(kSignalWaitMs));
    EXPECT_TRUE(client.Accepted());
    EXPECT_FALSE(client.ServerName().empty());
    EXPECT_TRUE(bridge.WatchingSocket());
    EXPECT_FALSE(bridge.WatchingConnect());
    EXPECT_GE(status.count(), 2);  // connecting, open

    // The user disconnects.
    client.Deactivate();
    EXPECT_EQ(deactivating.count(), 1);
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_FALSE(bridge.WatchingSocket());

    // The server goes away: the socket's notification tells the event loop.
    ASSERT_TRUE(Connect(bridge));
    server.Stop();
    ASSERT_TRUE(disconnected.wait(kSignalWaitMs));
    EXPECT_EQ(disconnected.count(), 2);
    EXPECT_FALSE(client.IsActive());
    EXPECT_FALSE(bridge.WatchingSocket());
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(BridgeTest, SlotsIssueRequestsAndMayRefuseTheServer) {
    DataClientBridge bridge(client);
    std::vector<std::string> answers;
    QObject::connect(&bridge, &DataClientBridge::Connected, [&] {
        answers.push_back(client.ServerFileExists("Nada.txt") ? "exists" : "absent");
    });
    ASSERT_TRUE(Connect(bridge));
    EXPECT_EQ(answers, std::vector<std::string>{"absent"});

    // Between requests, from a timer: the reply comes through the wait.
    bool fromTimer = false;
    QTimer::singleShot(0, [&] { fromTimer = client.CreateFolder("Pasta\\Nova"); });
    QTRY_VERIFY_WITH_TIMEOUT(fromTimer, kSignalWaitMs);
    EXPECT_TRUE(client.IsActive());

    client.Deactivate();
    QObject::connect(&bridge, &DataClientBridge::Connected, [&] { client.SetAccepted(false); });
    QSignalSpy disconnected(&bridge, &DataClientBridge::Disconnected);
    EXPECT_FALSE(Connect(bridge));
    EXPECT_FALSE(client.IsActive());
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(BridgeTest, AFailingConnectedSlotRefusesTheServerWithoutReachingQt) {
    DataClientBridge bridge(client);
    QObject::connect(&bridge, &DataClientBridge::Connected,
                     [] { throw std::runtime_error("Vers\xE3o do servidor"); });
    QSignalSpy disconnected(&bridge, &DataClientBridge::Disconnected);
    client.Activate();
    ASSERT_TRUE(disconnected.wait(kSignalWaitMs));
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"E:Vers\xE3o do servidor"});
}

TEST_F(BridgeTest, WhileARequestWaitsUserInputIsHeldBackAndTimersRun) {
    DataClientBridge bridge(client);
    ASSERT_TRUE(Connect(bridge));
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    // A key typed just before the request, still in the window system's queue.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        edit.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        edit.windowHandle(), QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    bool timerRanWhileWaiting = false;
    QTimer::singleShot(0, [&] { timerRanWhileWaiting = client.Busy(); });
    EXPECT_FALSE(client.ServerFileExists("Nada.txt"));
    EXPECT_TRUE(timerRanWhileWaiting);
    EXPECT_EQ(edit.text(), "");
    // Delivered once the wait is over, without waiting for another event.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "a");
}

class HeldReplyBridgeTest : public BridgeTest {
  protected:
    HeldReplyBridgeTest() : BridgeTest(std::make_unique<HeldReplyConnection>()) {}

    HeldReplyConnection& Held() { return static_cast<HeldReplyConnection&>(client.Connection()); }
};

TEST_F(HeldReplyBridgeTest, AReplyTheQtPumpReadIsTakenWithoutWaitingOutTheSlice) {
    DataClientBridge bridge(client);
    ASSERT_TRUE(Connect(bridge));
    for (int request = 0; request < 3; ++request) {
        Held().ResetSleeps();
        EXPECT_FALSE(client.ServerFileExists("Nada.txt"));
        EXPECT_EQ(Held().Sleeps(), 0) << "request " << request;
    }
    EXPECT_TRUE(messages.Entries().empty());
}

}  // namespace
}  // namespace kovra::testing_support

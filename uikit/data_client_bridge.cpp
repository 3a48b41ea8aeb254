/*
 * Turns the client's callbacks into Qt signals and keeps its connection moving from the event
 * loop. Watch picks what wakes DriveIo, and DriveIo polls and then calls Watch again, since a poll
 * can open or close the connection. A status change leads to Watch as well.
 */
#include "uikit/data_client_bridge.h"

#include <QGuiApplication>

#include "dataclient/tcd.h"
#include "uikit/application.h"

namespace kovra {

DataClientBridge::DataClientBridge(TCD& client, QObject* parent)
    : QObject(parent), client_(client), pump_(&client), usePump_(pump_) {
    connectTimer_.setInterval(kConnectPollMs);
    connect(&connectTimer_, &QTimer::timeout, this, &DataClientBridge::DriveIo);
    client_.OnConnected = [this](TCD&) { emit Connected(); };
    client_.OnDisconnected = [this](TCD&) { emit Disconnected(); };
    client_.OnDeactivating = [this](TCD&) { emit Deactivating(); };
    // Watch runs first, so slots already see the new state in WatchingSocket and WatchingConnect.
    client_.OnStatusChanged = [this](TCD&) {
        Watch();
        emit StatusChanged();
    };
    client_.OnWaitCursor = [this](bool waiting) {
        if (waiting) {
            // Qt stacks override cursors, so each true must be matched by one false.
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QGuiApplication::restoreOverrideCursor();
        }
        emit WaitingChanged(waiting);
    };
    // Picks up a client that is already connecting or open.
    Watch();
}

// The callbacks capture this, so they must go before the object does.
DataClientBridge::~DataClientBridge() {
    client_.OnConnected = nullptr;
    client_.OnDisconnected = nullptr;
    client_.OnDeactivating = nullptr;
    client_.OnStatusChanged = nullptr;
    client_.OnWaitCursor = nullptr;
}

// What to watch follows the connection: its socket while open, a timer while
// connecting, nothing while closed.
void DataClientBridge::Watch() {
    const int descriptor = client_.SocketDescriptor();
    // If the descriptor goes from 7 to 9, the old notifier is dropped here and a new one made
    // below.
    if (descriptor != watchedDescriptor_) StopWatchingSocket();
    if (descriptor >= 0 && notifier_ == nullptr) {
        notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &DataClientBridge::DriveIo);
        watchedDescriptor_ = descriptor;
    }
    const bool connecting = descriptor < 0 && client_.Connection().IsConnecting();
    // Starting a running timer would restart its interval and put off the next poll.
    if (connecting && !connectTimer_.isActive()) connectTimer_.start();
    if (!connecting) connectTimer_.stop();
}

void DataClientBridge::StopWatchingSocket() {
    watchedDescriptor_ = -1;
    if (notifier_ == nullptr) return;
    // It may be the one whose notification runs now.
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
}

void DataClientBridge::DriveIo() {
    // A waiting request runs the I/O itself; its notifications run there.
    if (client_.Busy()) return;
    try {
        client_.Connection().PollIo();
        Watch();
    } catch (...) {
        ShowCaughtException();
    }
}

}  // namespace kovra

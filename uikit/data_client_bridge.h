#pragma once

// The Qt side of the data client (TCD), one object per client:
// - makes the windows' event pump (qt_event_pump.h) the process's pump, so
//   every wait for a reply keeps the windows painted with the user's input
//   held back;
// - drives the connection's I/O while no request waits: from a
//   QSocketNotifier on the connection's socket while it is open, and from a
//   short timer while it is connecting (there is no socket to watch yet). A
//   waiting request drives its own I/O;
// - owns the client's notifications and re-emits them as signals, so any
//   number of windows can listen. Slots run synchronously inside the
//   notification: a Connected slot may refuse the server with
//   Client().SetAccepted(false), and may issue requests.
//
// A failure that escapes a slot is handled where the I/O was driven: an
// EServidorDadosError (already shown) is swallowed, anything else is shown
// as an error; it never unwinds into Qt.
//
// Thread rules: the UI thread. Create it after the QApplication and before
// activating the client; it must outlive its use and leaves the client
// without notifications when destroyed.

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "foundation/event_pump.h"
#include "uikit/qt_event_pump.h"

namespace kovra {

class TCD;

class DataClientBridge : public QObject {
    Q_OBJECT

  public:
    // How often the I/O is driven while connecting.
    static constexpr int kConnectPollMs = 10;

    explicit DataClientBridge(TCD& client, QObject* parent = nullptr);
    ~DataClientBridge() override;

    TCD& Client() const { return client_; }
    // Whether the socket is being watched (for the connection dialog and tests).
    bool WatchingSocket() const { return notifier_ != nullptr; }
    bool WatchingConnect() const { return connectTimer_.isActive(); }

  signals:
    // Authenticated: the program checks the server here.
    void Connected();
    void Disconnected();
    // The user asked to disconnect (the program logs the user out here).
    void Deactivating();
    // Connecting began, or the connection opened or closed.
    void StatusChanged();
    // A wait for a reply began (true) or ended (false), while the client's
    // WaitCursor is on; the bridge also shows the wait cursor.
    void WaitingChanged(bool waiting);

  private:
    void Watch();
    void StopWatchingSocket();
    void DriveIo();

    TCD& client_;
    QtEventPump pump_;
    ScopedEventPump usePump_;
    QTimer connectTimer_;
    QPointer<QSocketNotifier> notifier_;
    int watchedDescriptor_ = -1;
};

}  // namespace kovra

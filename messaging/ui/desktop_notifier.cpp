/*
 * Sends message notices to the desktop over the session bus and turns a click on one back into its
 * conversation. Show sends the call without waiting, and the reply brings the id under which the
 * notice is kept in shown_. ActionInvoked looks that id up and hands the notice to OnClicked.
 */
#include "messaging/ui/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "uikit/qt_text.h"

namespace kovra {

namespace {
const QString kService = "org.freedesktop.Notifications";
const QString kPath = "/org/freedesktop/Notifications";
const QString kInterface = "org.freedesktop.Notifications";
constexpr int kShownMs = 10000;
}  // namespace

FreedesktopNotifier::FreedesktopNotifier(QObject* parent) : QObject(parent) {
    // The slot is found by its text signature at run time, so renaming it or changing its
    // parameters loses the clicks without a compile error.
    QDBusConnection::sessionBus().connect(kService, kPath, kInterface, "ActionInvoked", this,
                                          SLOT(ActionInvoked(uint, QString)));
}

void FreedesktopNotifier::Show(const MessageNotice& notice) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    // Order and types must match Notify; uint(0) asks for a new notice instead of replacing one.
    call << QString("Kovra") << uint(0) << QString("kovra") << ToQString(notice.Title)
         << ToQString(notice.Body) << QStringList{"default", ToQString("Abrir")}
         << QVariantMap{{"category", "im.received"}} << kShownMs;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, notice](QDBusPendingCallWatcher*) {
                const QDBusPendingReply<uint> id = *watcher;
                if (id.isValid()) shown_[id.value()] = notice;
                watcher->deleteLater();
            });
}

void FreedesktopNotifier::ActionInvoked(uint id, const QString& action) {
    const auto found = shown_.find(id);
    // The signal may concern another program's notice, whose id is not in shown_.
    if (found == shown_.end() || action != "default") return;
    // Copied first, because erase destroys the stored notice.
    const MessageNotice notice = found->second;
    shown_.erase(found);
    if (OnClicked) OnClicked(notice);
}

}  // namespace kovra

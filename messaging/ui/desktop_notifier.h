#pragma once
// Desktop notices of new messages. The program gives the section windows a
// notifier; the freedesktop one sends the notice to the desktop's
// notification service over the session bus (nothing happens where there is
// none) and reports a click on it.

#include <QObject>
#include <QString>
#include <functional>
#include <map>

#include "messaging/message_notice.h"

namespace kovra {

class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;
    virtual void Show(const MessageNotice& notice) = 0;
    // The user clicked the notice: the program comes forward with that
    // conversation selected.
    std::function<void(const MessageNotice& notice)> OnClicked;
};

class FreedesktopNotifier : public QObject, public DesktopNotifier {
    Q_OBJECT

  public:
    explicit FreedesktopNotifier(QObject* parent = nullptr);
    void Show(const MessageNotice& notice) override;

  private slots:
    void ActionInvoked(uint id, const QString& action);

  private:
    std::map<uint, MessageNotice> shown_;
};

}  // namespace kovra

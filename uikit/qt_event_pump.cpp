#include "uikit/qt_event_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

#include "dataclient/tcd.h"

namespace kovra {

void QtEventPump::ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Some event dispatchers (glib's) deliver the window system's queue only
    // after a wake-up, which the pass above used up while leaving the user's
    // input queued: renewed, so that the input held back is delivered once
    // the wait ends, not at the window system's next event.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        dispatcher->wakeUp();
    }
    if (client_ != nullptr) client_->Connection().PollIo();
}

}  // namespace kovra

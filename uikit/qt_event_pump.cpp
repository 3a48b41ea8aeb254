#include "uikit/qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "dataclient/tcd.h"

namespace kovra {

void QtEventPump::ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (client_ != nullptr) client_->Connection().PollIo();
}

}  // namespace kovra

#pragma once
// Section windows on workstations of the demo office: the window's
// workstation is driven by the Qt event loop through the data-client bridge,
// the others post and change from the test as other offices' desks would.

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "messaging/kovra_usuarios.h"
#include "messaging/section_manager.h"
#include "messaging/ui/conversation_list_frame.h"
#include "messaging/ui/secao_arquivadas_form.h"
#include "messaging/ui/secao_conversas_form.h"
#include "messaging/ui/section_window_context.h"
#include "tests/messaging/workstation.h"
#include "uikit/data_client_bridge.h"
#include "uikit/grade_vt.h"
#include "uikit/qt_text.h"

namespace kovra::testing_support {

constexpr int kLoadWaitMs = 30000;

// The window's desk: its workstation, the bridge and the context.
struct WindowDesk {
    WindowDesk(DataServerProcess& server, const DemoLogin& login)
        : station(server, login), bridge(station.client) {}

    bool Connect() {
        QSignalSpy connected(&bridge, &DataClientBridge::Connected);
        station.client.Activate();
        return connected.wait(kLoadWaitMs) && station.client.Accepted();
    }

    Workstation station;
    DataClientBridge bridge;
    tBlocoRegKovraUsuarios users{&station.client};
    int32_t badge = -1;
    SectionWindowContext context{station.client, station.sections, station.user, users};
};

class SectionWindowTest : public DemoOfficeTest {
  protected:
    WindowDesk& Desk(const DemoLogin& login) {
        desks.push_back(std::make_unique<WindowDesk>(server, login));
        WindowDesk& desk = *desks.back();
        EXPECT_TRUE(desk.Connect());
        desk.context.BadgeChanged = [&desk](int32_t total) { desk.badge = total; };
        return desk;
    }

    // The active window hosted in a plain widget, shown and loaded.
    TKovraSecaoConversasForm* OpenActive(WindowDesk& desk) {
        host = std::make_unique<QWidget>();
        host->resize(1200, 700);
        auto* window = new TKovraSecaoConversasForm(desk.context, host.get());
        window->resize(1200, 700);
        host->show();
        EXPECT_TRUE(QTest::qWaitFor([window] { return window->Loaded(); }, kLoadWaitMs));
        return window;
    }

    template <typename T>
    static T* Child(QWidget* parent, const char* name) {
        return parent->findChild<T*>(name);
    }

    static QString Caption(QWidget* parent, const char* name) {
        auto* button = parent->findChild<QAbstractButton*>(name);
        return button != nullptr ? button->text() : QString("<none>");
    }

    // Runs the action once the next modal dialog shows (requests may run
    // before it does, and their waits run timers: the timer keeps looking).
    static void WhenModal(std::function<void(QWidget*)> action) {
        auto* timer = new QTimer;
        auto tries = std::make_shared<int>(0);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, tries, action = std::move(action)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr && ++*tries < 500) return;
            timer->stop();
            timer->deleteLater();
            if (modal == nullptr) {
                ADD_FAILURE() << "no dialog showed";
                return;
            }
            action(modal);
        });
        timer->start();
    }

    std::vector<std::unique_ptr<WindowDesk>> desks;
    std::unique_ptr<QWidget> host;
};

}  // namespace kovra::testing_support

// ShowPlatformMessage on the platform's message box.
#include "uikit/platform_message.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "uikit/qt_text.h"

namespace kovra {
namespace {

struct Seen {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// ShowPlatformMessage blocks while its box is open, so a timer running in the box's own event loop
// has to read it and press Ok. When no box appears, the result keeps shown as false.
Seen ShowAndClose(std::string_view kind, std::string_view text) {
    Seen seen;
    QTimer closer;
    // With interval 0 the timer fires on each pass of the event loop; a pass before the box is
    // active finds nothing and leaves it to the next.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Everything is copied before the click, because closing ends the call that owns the box.
        seen = {true, box->windowTitle(), box->text(), box->icon(),
                static_cast<int>(box->buttons().size())};
        box->button(QMessageBox::Ok)->click();
    });
    closer.start();
    ShowPlatformMessage(kind, text);
    return seen;
}

TEST(PlatformMessage, IconAndTitleByTheKindsFirstLetter) {
    struct Case {
        std::string_view kind;
        const char* title;
        QMessageBox::Icon icon;
    };
    // "erro" shows that lower case and longer words are accepted; an unknown letter and an empty
    // kind both fall back to information.
    const Case cases[] = {
        {"W", "Advert\xEAncia", QMessageBox::Warning},
        {"erro", "Erro", QMessageBox::Critical},
        {"I", "Informa\xE7\xE3o", QMessageBox::Information},
        {"c", "Confirma\xE7\xE3o", QMessageBox::Question},
        {"X", "Informa\xE7\xE3o", QMessageBox::Information},
        {"", "Informa\xE7\xE3o", QMessageBox::Information},
    };
    for (const Case& c : cases) {
        const Seen seen = ShowAndClose(c.kind, "Vers\xE3o instalada.");
        ASSERT_TRUE(seen.shown) << c.kind;
        EXPECT_EQ(seen.title, ToQString(c.title));
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.text, ToQString("Vers\xE3o instalada."));
        EXPECT_EQ(seen.buttons, 1);
    }
}

TEST(PlatformMessage, BlankTextShowsNothing) {
    EXPECT_FALSE(ShowAndClose("E", "  \t ").shown);
    EXPECT_FALSE(ShowAndClose("E", "").shown);
}

}  // namespace
}  // namespace kovra

// What escapes a window's code into the event loop: a data-server failure
// was shown already, anything else is shown as an error, and events go on.

#include "uikit/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <functional>
#include <stdexcept>

#include "dataclient/server_error.h"
#include "foundation/testing/recording_message_port.h"

namespace kovra {
namespace {

// Throws from inside event(), the way a window's handler would, so the exception escapes into the
// application's event delivery. Events of other types go to QObject as usual.
class Failing : public QObject {
  public:
    std::function<void()> Action;
    int Delivered = 0;

    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        // Counted before the action runs, since nothing after a throwing action is reached.
        ++Delivered;
        if (Action) Action();
        return true;
    }
};

TEST(Application, AnEscapedFailureIsShownOnceAndTheProgramGoesOn) {
    // The handling under test belongs to tQvApplication, so the test stops here if the program was
    // started with another application class.
    ASSERT_NE(qobject_cast<tQvApplication*>(QCoreApplication::instance()), nullptr);
    RecordingMessagePort messages;
    // Declared after the recorder, so it is destroyed first, while the recorder still exists.
    ScopedMessagePort use(messages);
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::vector<std::string> shown;
    };
    // An expected entry is the kind letter, a colon and the text. A failure with no text, or one
    // that is not an exception class, falls back to "Erro". The byte \xE3 is the cp1252 "ã".
    const std::vector<Case> cases = {
        {"a data-server failure", [] { throw EServidorDadosError(kErrTimeout); }, {}},
        {"another failure",
         [] { throw std::runtime_error("Arquivo n\xE3o encontrado"); },
         {"E:Arquivo n\xE3o encontrado"}},
        {"a failure without text", [] { throw std::runtime_error(""); }, {"E:Erro"}},
        {"not an exception class", [] { throw 42; }, {"E:Erro"}},
    };
    for (const Case& c : cases) {
        messages.Clear();
        Failing target;
        target.Action = c.fail;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        // The second event proves that delivery goes on after the first one has thrown.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        // Delivers the target's waiting events at once, within this call, so the results can be
        // checked right after it.
        EXPECT_NO_THROW(QCoreApplication::sendPostedEvents(&target, QEvent::User)) << c.what;
        EXPECT_EQ(target.Delivered, 2) << c.what;
        // Both events fail in the same way, so the expected list is doubled; for the data-server
        // failure it stays empty.
        std::vector<std::string> twice = c.shown;
        twice.insert(twice.end(), c.shown.begin(), c.shown.end());
        EXPECT_EQ(messages.KindsAndTexts(), twice) << c.what;
    }
}

TEST(Application, ShowCaughtExceptionOutsideACatchShowsNothing) {
    RecordingMessagePort messages;
    ScopedMessagePort use(messages);
    // No exception is being handled here, and a bare rethrow would end the program, so the
    // function has to cope with having nothing to show.
    ShowCaughtException();
    EXPECT_TRUE(messages.Entries().empty());
}

// Without a locale of its own (the tests' "C" environment) the toolkit's
// standard buttons speak Portuguese (Brazil), like the program.
TEST(Application, TheToolkitsOwnButtonsSpeakPortuguese) {
    // Standard buttons take their captions when they are created, so the translation must be in
    // place before this; the box need not be shown.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Save | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("Abrir"));
}

}  // namespace
}  // namespace kovra

// The message dialog: button sets, keys, the two steps of set 3, titles,
// pictures, growth to fit the text and placing.
#include "uikit/qv_mensagens.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "foundation/obj_ambiente_cores.h"
#include "uikit/colour_mapping.h"
#include "uikit/qt_message_port.h"
#include "uikit/qt_text.h"

namespace kovra {
namespace {

QString Q(const char* cp1252) {
    return ToQString(cp1252);
}

// Returns the buttons in index order, which is the order of the captions in SetCase. Button may
// answer null for an index the set does not use.
std::vector<QPushButton*> VisibleButtons(const TqvMensagensForm& form) {
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        if (QPushButton* button = form.Button(i); button && !button->isHidden())
            buttons.push_back(button);
    }
    return buttons;
}

// The expected behaviour of one button set. Captions and results run parallel, and an entry's
// position is also the index passed to Button.
struct SetCase {
    int set;
    std::vector<const char*> captions;  // cp1252
    int defaultButton;
    std::vector<int> results;  // result of pressing each button; -1: does not close
    int escapeResult;
};

// Sets 2, 3 and 5 put the refusing button first and make it the default, so a hasty Enter
// declines. Set 0 has a single button, so Escape accepts there as well.
const SetCase kSets[] = {
    {0, {"&Ok"}, 0, {QDialog::Accepted}, QDialog::Accepted},
    {1, {"&SIM", "&N\xE3o"}, 0, {QDialog::Accepted, QDialog::Rejected}, QDialog::Rejected},
    {2, {"&N\xC3O", "&Sim"}, 0, {QDialog::Rejected, QDialog::Accepted}, QDialog::Rejected},
    {3,
     {"&N\xC3O", "&Confirma\xE7\xE3o", "&Sim"},
     0,
     {QDialog::Rejected, -1, QDialog::Accepted},
     QDialog::Rejected},
    {4, {"&OK", "&Cancelar"}, 0, {QDialog::Accepted, QDialog::Rejected}, QDialog::Rejected},
    {5, {"&CANCELAR", "&Ok"}, 0, {QDialog::Rejected, QDialog::Accepted}, QDialog::Rejected},
};

TEST(QvMensagens, EachSetShowsItsButtonsNamedByTheirCaptions) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE("set " + std::to_string(c.set));
        TqvMensagensForm form('I', QStringLiteral("Texto"), c.set, false);
        form.show();
        const auto buttons = VisibleButtons(form);
        // Must stop the test on a mismatch, since the loop below indexes the captions by button.
        ASSERT_EQ(buttons.size(), c.captions.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->text(), Q(c.captions[i]));
            // The ampersand just marks the shortcut letter and must not reach a screen reader:
            // "&SIM" is named "SIM".
            EXPECT_EQ(buttons[i]->accessibleName(), Q(c.captions[i]).remove(QLatin1Char('&')));
            // Object names count from 1 while Button counts from 0: Button(0) is "button1".
            // PressWhenShown relies on these names.
            EXPECT_EQ(buttons[i]->objectName(), QStringLiteral("button%1").arg(i + 1));
            EXPECT_EQ(buttons[i]->isDefault(), static_cast<int>(i) == c.defaultButton);
        }
        // Buttons that a set does not use must not exist at all, rather than being hidden.
        EXPECT_EQ(form.findChildren<QPushButton*>().size(),
                  static_cast<qsizetype>(c.captions.size()));
        EXPECT_EQ(form.focusWidget(), buttons[static_cast<std::size_t>(c.defaultButton)]);
    }
}

TEST(QvMensagens, EachButtonClosesWithItsResult) {
    for (const SetCase& c : kSets) {
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            SCOPED_TRACE("set " + std::to_string(c.set) + " button " + std::to_string(i));
            // A new dialog for each button, because most clicks close it.
            TqvMensagensForm form('C', QStringLiteral("Pergunta?"), c.set, false);
            // open returns at once, where exec would block before the test could click.
            form.open();
            QPushButton* button = form.Button(static_cast<int>(i));
            if (!button->isEnabled()) continue;  // set 3's "&Sim": see below
            QTest::mouseClick(button, Qt::LeftButton);
            if (c.results[i] < 0) {
                EXPECT_TRUE(form.isVisible());
            } else {
                EXPECT_FALSE(form.isVisible());
                EXPECT_EQ(form.result(), c.results[i]);
            }
        }
    }
}

// Escape is sent to the form and Enter to the widget with the focus, as a user's keys would
// arrive. Each key closes its dialog, so each gets one of its own.
TEST(QvMensagens, EscapeGivesTheCancelKeyResultAndEnterTheDefault) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE("set " + std::to_string(c.set));
        {
            TqvMensagensForm form('W', QStringLiteral("Aviso"), c.set, false);
            form.open();
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_FALSE(form.isVisible());
            // For set 0 this is Accepted, although a plain QDialog rejects on Escape.
            EXPECT_EQ(form.result(), c.escapeResult);
        }
        {
            TqvMensagensForm form('W', QStringLiteral("Aviso"), c.set, false);
            form.open();
            QTest::keyClick(form.focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(form.result(), c.results[static_cast<std::size_t>(c.defaultButton)]);
        }
    }
}

TEST(QvMensagens, SetThreeAsksForConfirmationBeforeYes) {
    TqvMensagensForm form('C', QStringLiteral("Excluir tudo?"), 3, false);
    form.open();
    QPushButton* confirm = form.Button(1);
    QPushButton* yes = form.Button(2);
    EXPECT_FALSE(yes->isEnabled());
    // A click on the disabled button must be lost and leave the dialog open.
    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());

    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    // The first step hands over to the second: confirming disables its own button, enables the yes
    // button and moves the focus there.
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_TRUE(yes->isEnabled());
    EXPECT_EQ(form.focusWidget(), yes);

    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// After confirmation the yes button has the focus, yet Escape must still refuse.
TEST(QvMensagens, EscapeAnswersNoEvenAfterConfirmation) {
    TqvMensagensForm form('C', QStringLiteral("Excluir tudo?"), 3, false);
    form.open();
    QTest::mouseClick(form.Button(1), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// An unknown letter reads as an error here, whereas ShowPlatformMessage treats it as information.
TEST(QvMensagens, TitleByKindLetter) {
    const std::pair<char, const char*> kinds[] = {
        {'W', "Advert\xEAncia"},
        {'I', "Informa\xE7\xE3o"},
        {'C', "Confirma\xE7\xE3o"},
        {'E', "Erro"},
        {'X', "Erro"},
    };
    for (const auto& [kind, title] : kinds) {
        TqvMensagensForm form(kind, QStringLiteral("t"), 0, false);
        EXPECT_EQ(form.windowTitle(), Q(title));
        const QLabel* picture = form.findChild<QLabel*>(QStringLiteral("picture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull()) << kind;
    }
}

// The colour the picture shows: its most common opaque colour.
QRgb PictureColour(const TqvMensagensForm& form) {
    // Works on the pixmap the label really holds, so it sees the result of the tint and not the
    // colour that was requested.
    const QImage image = form.findChild<QLabel*>(QStringLiteral("picture"))
                             ->pixmap()
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Half-transparent edge pixels are left out. The alpha is masked off so that the
            // result compares directly with values such as 0xFF0000.
            if (qAlpha(image.pixel(x, y)) == 255) ++counts[image.pixel(x, y) & 0xFFFFFF];
        }
    }
    QRgb best = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        // On a tie the lower colour value stays, since the map is sorted and only a larger count
        // replaces it. With no opaque pixel the answer is 0.
        if (count > most) std::tie(best, most) = std::tie(colour, count);
    }
    return best;
}

TEST(QvMensagens, PictureIsTintedByTheMessageEnvironmentOrTheAlert) {
    // A patterns object of the test's own, so switching patterns here leaves the application's
    // current one alone. The id is set before each form is built, as the picture is expected to
    // have its colour by the end of construction.
    tObjPadraoCor patterns;
    patterns.SetCurrentId(3);  // "Jornal": environment 3 icons are #FF0000
    TqvMensagensForm normal('I', QStringLiteral("t"), 0, false, nullptr, patterns);
    EXPECT_EQ(PictureColour(normal), 0xFF0000u);
    patterns.SetCurrentId(2);  // "Matrix": environment 3 reads slot 10 from 2
    TqvMensagensForm matrix('I', QStringLiteral("t"), 0, false, nullptr, patterns);
    EXPECT_EQ(PictureColour(matrix), 0x00DF00u);
    TqvMensagensForm alert('E', QStringLiteral("t"), 0, true, nullptr, patterns);
    // Under the same pattern the ordinary picture was 00DF00, so this red comes from the highlight
    // and not from the pattern.
    EXPECT_EQ(PictureColour(alert), 0xFF0000u);
    const QWidget* area = alert.findChild<QWidget*>(QStringLiteral("messageArea"));
    EXPECT_EQ(area->palette().color(QPalette::Window), QColor(0x50, 0, 0));
    // Good news asked highlighted still reads as good news.
    TqvMensagensForm saved('I', QStringLiteral("t"), 0, true, nullptr, patterns);
    EXPECT_EQ(PictureColour(saved), 0x00DF00u);
}

TEST(QvMensagens, ShortTextKeepsTheDesignSize) {
    TqvMensagensForm form('I', QStringLiteral("Gravado."), 0, false);
    // The growth tests below take 592 by 167 as the size to exceed.
    EXPECT_EQ(form.size(), QSize(592, 167));
}

TEST(QvMensagens, ManyLinesGrowTheDialogSoThatEveryLineIsVisible) {
    QString text;
    for (int line = 1; line <= 12; ++line)
        text += QStringLiteral("Linha %1\r").arg(line);
    // Shown before measuring, so that the label has the height its layout gives it.
    TqvMensagensForm form('E', text, 0, false);
    form.show();
    const QLabel* label = form.findChild<QLabel*>(QStringLiteral("text"));
    const QFontMetrics metrics(label->font());
    EXPECT_GT(form.height(), 167);
    // Twelve lines of the label's own font, so the check holds whatever font the platform
    // supplies.
    EXPECT_GE(label->height(), metrics.lineSpacing() * 12);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    // The label lies inside the window.
    EXPECT_LE(label->mapTo(&form, QPoint(0, label->height())).y(), form.height());
}

TEST(QvMensagens, LongUnbrokenWordGrowsTheDialogInWidth) {
    // Without a space there is nowhere to wrap, so height cannot help and the width has to grow.
    // The dialog is not shown here: the constructor alone must have settled the size.
    const QString word(150, QLatin1Char('W'));
    TqvMensagensForm form('E', word, 0, false);
    const QLabel* label = form.findChild<QLabel*>(QStringLiteral("text"));
    EXPECT_GT(form.width(), 592);
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(word));
}

TEST(QvMensagens, GivenCoordinatesAreUsedAndOthersCentre) {
    TqvMensagensForm form('I', QStringLiteral("t"), 0, false);
    form.Place(10, 20);
    // Place takes the top first and the left second, the reverse of QPoint: Place(10, 20) puts the
    // window at x 20, y 10.
    EXPECT_EQ(form.pos(), QPoint(20, 10));
    form.Place(-1, -1);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centring halves odd sizes, so a difference of up to two pixels is accepted.
    EXPECT_NEAR(form.geometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(form.geometry().center().y(), screen.center().y(), 2);
    // Each axis is decided separately, and 0 is a real coordinate: the window goes to the top edge
    // while -1 asks for centring across.
    form.Place(0, -1);
    EXPECT_EQ(form.pos().y(), 0);
}

// Presses a button of the next message dialog once it is open.
void PressWhenShown(const QString& buttonName, int confirmFirst = false) {
    // Call this before the blocking call: the timer fires inside the dialog's event loop. The
    // values are captured by copy because this function has returned by then.
    QTimer::singleShot(0, [buttonName, confirmFirst] {
        auto* form = qobject_cast<TqvMensagensForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // In set 3 the yes button is disabled until button2 is pressed, and click does nothing on
        // a disabled button.
        if (confirmFirst) form->findChild<QPushButton*>(QStringLiteral("button2"))->click();
        form->findChild<QPushButton*>(buttonName)->click();
    });
}

// Ask has the accepting button first. AskWithCare has the refusing one first: without the last
// flag button2 accepts, and with it button3 does, once button2 has confirmed. This matches the
// order in sets 1, 2 and 3.
TEST(QvMensagens, PortShowsTheDialogAndAnswersTheQuestions) {
    QtMessagePort port;
    PressWhenShown(QStringLiteral("button1"));
    EXPECT_TRUE(port.Ask('C', "Confirma Exclus\xE3o ?", false, -1, -1));
    PressWhenShown(QStringLiteral("button2"));
    EXPECT_FALSE(port.Ask('C', "Confirma Exclus\xE3o ?", false, -1, -1));
    PressWhenShown(QStringLiteral("button2"));
    EXPECT_TRUE(port.AskWithCare('C', "Apagar?", false, -1, -1, false));
    PressWhenShown(QStringLiteral("button3"), true);
    EXPECT_TRUE(port.AskWithCare('C', "Apagar?", false, -1, -1, true));
    PressWhenShown(QStringLiteral("button1"));
    EXPECT_FALSE(port.AskWithCare('C', "Apagar?", true, 5, 5, true));
    PressWhenShown(QStringLiteral("button1"));
    port.Show('E', "Falha", false, -1, -1);
    // Show must also wait for its dialog to close, so none is left open for the next test.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace kovra

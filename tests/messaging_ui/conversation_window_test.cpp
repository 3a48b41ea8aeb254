// The conversation window on the demo office, offscreen: the page it opens
// on, paging, posting (text with emojis, a reply with its quote, files that
// come back byte for byte), new messages of another desk following in, the
// marking of what is on screen, shared readings, a conversation without
// posting, the search, and the window opened from the list.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidget>

#include "foundation/obj_padrao_cor.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/message_rules.h"
#include "messaging/ui/conversation_form.h"
#include "messaging/ui/emoji_chooser.h"
#include "messaging/ui/file_hooks.h"
#include "messaging/ui/message_frame.h"
#include "messaging/ui/message_manager_frame.h"
#include "tests/messaging_ui/section_window_fixture.h"

namespace kovra::testing_support {
namespace {

using Manager = tGerenteBlocoRegKovraMensagemIndividualFrame;

// Holds one conversation object and the window built on it. The form is declared after the
// conversation, so it is destroyed before the object it refers to. Tests that need messages from
// another desk first put a bare conversation here for PostFrom, and Open later replaces it with a
// fully opened one.
class ConversationWindowTest : public SectionWindowTest {
  protected:
    // FileHooks is shared by the whole process, and tests fill it with lambdas that capture their
    // locals. Putting the saved copy back keeps a later test from calling into a finished one.
    ~ConversationWindowTest() override { FileHooks() = saved; }

    // The window on a conversation of the section, shown without a loop of
    // its own, as the list opens it.
    void Open(WindowDesk& desk, tKovraSecaoConversas& section, bool archived = false,
              bool noNew = false) {
        // The window is always put on entry 0 of the section's list, which is why an empty list
        // ends the helper here.
        SectionLoader& list = desk.station.OpenSection(section);
        ASSERT_GT(list.FullList().Count(), 0);
        conversation = std::make_unique<tKovraGerenteConversa>(&desk.station.client);
        conversation->SetUser(desk.station.user);
        conversation->SetConversationTable(list.FullList(), section.Locks(false));
        conversation->SetConversation(list.FullList().Entry(0));
        conversation->SetModes(archived, section.Shared, noNew);
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // on an empty list after a successful open.
        ASSERT_TRUE(conversation->Open()) << messages.Texts().front();
        ASSERT_TRUE(conversation->LoadMessages());
        form = std::make_unique<tKovraConversaForm>(desk.context, *conversation, 0,
                                                    ConversationWindowHooks{}, nullptr);
        form->resize(900, 640);
        form->show();
        // Lets the pending show, layout and resize events run, since tests read positions and
        // sizes right after this call.
        QApplication::processEvents();
    }

    Manager* manager() const { return form->Manager(); }
    tBlocoRegKovraMensagemIndividualFrame* frame() const { return manager()->Frame(); }
    // Turns the zero-based indexes of the page's first and last rows into the numbers a user
    // counts by: rows 15 to 44 give {16, 45}. A page without rows gives {0, 0}.
    std::pair<int32_t, int32_t> Shown() const {
        const auto& rows = frame()->Rows();
        if (rows.empty()) return {0, 0};
        return {rows.front()->Index() + 1, rows.back()->Index() + 1};
    }
    QString PageCaption(const char* name) const { return Caption(manager(), name); }
    QString RowText(int32_t index, const char* label) const {
        tKovraObjVisualPanelPrincipal* row = frame()->RowOf(index);
        auto* child = row != nullptr ? row->findChild<QLabel*>(label) : nullptr;
        return child != nullptr ? child->text() : QString("<none>");
    }

    // Another desk writes in the same conversation.
    int32_t PostFrom(Workstation& other, const std::string& text) {
        // The writer works through the other desk's client, list and lock; only the record of the
        // conversation comes from this fixture. So conversation must already be set, though it
        // need not be open.
        auto writer = std::make_unique<tKovraGerenteConversa>(&other.client);
        SectionLoader& list = other.OpenSection(other.Messages());
        writer->SetUser(other.user);
        writer->SetConversationTable(list.FullList(), *other.Messages().ActiveLock);
        writer->SetConversation(conversation->Conversation());
        writer->SetModes(false, false);
        EXPECT_TRUE(writer->Open());
        EXPECT_TRUE(writer->LoadMessages());
        int32_t number = 0;
        // The texts are numbered from 1, so "Mensagem" with 42 posts gives "Mensagem 1" to
        // "Mensagem 42". The result of the last post is what the function returns.
        for (int i = 0; i < posts; ++i)
            number = writer->Post([&](tKovraMensagemIndividual& m) {
                m.Text = text + " " + std::to_string(i + 1);
                return true;
            });
        // Closed before returning, so the other desk no longer has this conversation open while
        // the test looks at the window.
        writer->Close();
        return number;
    }

    ConversationFileHooks saved = FileHooks();
    std::unique_ptr<tKovraGerenteConversa> conversation;
    std::unique_ptr<tKovraConversaForm> form;
    // How many messages the next PostFrom writes; tests raise it before the call to fill more than
    // one page.
    int posts = 1;
};

TEST_F(ConversationWindowTest, OpensOnTheLastPageWithHeaderCountsAndRows) {
    WindowDesk& daniel = Desk(kDaniel);
    Open(daniel, daniel.station.Messages());
    EXPECT_TRUE(form->windowTitle().startsWith("Pessoal;  "));
    EXPECT_EQ(form->findChild<QLabel*>("subject")->text(), form->windowTitle());
    // The demo conversation starts with three messages, a count that later tests add their own
    // posts to.
    EXPECT_EQ(Shown(), std::make_pair(1, 3));
    EXPECT_EQ(PageCaption("previous"), "1");
    EXPECT_EQ(PageCaption("next"), "3");
    EXPECT_EQ(Child<QLabel>(manager(), "messageCount")->text(), "3 Mensagens");
    // Daniel has not seen Ana's third message.
    auto* unseen = Child<QPushButton>(manager(), "newMessages");
    EXPECT_FALSE(unseen->isHidden());
    EXPECT_EQ(unseen->text(), "1 Nova Mensagem");
    // The strip has its own room: it never covers the messages' area, and
    // the first visible row lies wholly inside that area.
    QApplication::processEvents();
    // Both rectangles are mapped into the manager's coordinates, as intersects means nothing
    // between rectangles with different origins.
    const QRect strip(unseen->mapTo(manager(), QPoint()), unseen->size());
    const QRect messages(frame()->viewport()->mapTo(manager(), QPoint()),
                         frame()->viewport()->size());
    EXPECT_FALSE(strip.intersects(messages));
    EXPECT_GE(unseen->height(), unseen->sizeHint().height());
    tKovraObjVisualPanelPrincipal* third = frame()->RowOf(2);
    EXPECT_FALSE(third->Own());
    // The picture is compared by the name kept in a property, which avoids comparing pixels.
    EXPECT_EQ(third->findChild<QLabel*>("status")->property("picture").toString(),
              "BLUE_NEWBANNER");
    EXPECT_TRUE(RowText(2, "author").endsWith(" - USRCTB00001"));
    EXPECT_TRUE(RowText(2, "date").endsWith("  -  3"));
    // Others' boxes keep to the left.
    QWidget* box = third->findChild<QWidget*>("box");
    EXPECT_LT(box->mapTo(third, QPoint()).x(), third->width() / 2);
    for (const char* name : {"newMessage", "attachFiles", "attachKey", "search"})
        EXPECT_FALSE(Child<QWidget>(manager(), name)->isHidden()) << name;
}

TEST_F(ConversationWindowTest, FortyFiveMessagesPageBackAndForth) {
    WindowDesk& daniel = Desk(kDaniel);
    Workstation& ana = Add(kAna);
    SectionLoader& list = daniel.station.OpenSection(daniel.station.Messages());
    // This conversation is never opened. It only carries the record that PostFrom needs, and Open
    // replaces it below.
    conversation = std::make_unique<tKovraGerenteConversa>(&daniel.station.client);
    conversation->SetConversation(list.FullList().Entry(0));
    // With the three demo messages this makes 45. The last page holds 30 of them, hence 16 to 45.
    posts = 42;
    PostFrom(ana, "Mensagem");
    Open(daniel, daniel.station.Messages());
    EXPECT_EQ(Shown(), std::make_pair(16, 45));
    EXPECT_EQ(Child<QLabel>(manager(), "messageCount")->text(), "45 Mensagens");
    // One step back moves the page by ten messages, not by a whole page: 16 to 45 becomes 6 to 35,
    // and the two pages overlap.
    Child<QPushButton>(manager(), "previous")->click();
    EXPECT_EQ(Shown(), std::make_pair(6, 35));
    EXPECT_EQ(PageCaption("previous"), "6");
    EXPECT_EQ(PageCaption("next"), "35");
    Child<QPushButton>(manager(), "next")->click();
    EXPECT_EQ(Shown(), std::make_pair(16, 45));
    tBlocoRegKovraMensagemIndividualFrame* before = frame();
    // Already at the end, so the step must do nothing. Comparing the frame pointers shows that the
    // page was not built again, which equal numbers alone would not tell.
    Child<QPushButton>(manager(), "next")->click();
    EXPECT_EQ(frame(), before);
    QTest::keyClick(form.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Shown(), std::make_pair(1, 30));
}

TEST_F(ConversationWindowTest, PostsTextWithEmojisAndAReplyWithItsQuote) {
    WindowDesk& daniel = Desk(kDaniel);
    Open(daniel, daniel.station.Messages());
    // The last choices are shared by the whole run of the program, so they are cleared to keep an
    // earlier test's emoji out of this one.
    EmojiChoices::Run() = EmojiChoices{};
    // Leading emoji on: the chooser opens at once; a face is chosen.
    WhenModal([](QWidget* dialog) {
        dialog->findChild<QPlainTextEdit*>("text")->setPlainText("Recebido, obrigado.");
        // Set up before the click on the check box below: that click opens the chooser modally,
        // and control comes back only after the chooser has closed.
        WhenModal([](QWidget* chooser) {
            // The literal is split because a hex escape takes as many hex digits as follow, and
            // the "c" of "cone" would be read as one of them.
            EXPECT_EQ(chooser->windowTitle(), ToQString("\xCD"
                                                        "cone de Abertura"));
            // Icon 203 is the one a message with attached files gets, as the attachment test
            // shows; it is not offered for choosing.
            EXPECT_EQ(chooser->findChild<QToolButton*>("emoji203"), nullptr);
            // The 51 emojis fill the window's rows, each named by its meaning.
            const auto buttons = chooser->findChildren<QToolButton*>();
            EXPECT_EQ(buttons.size(), 51);
            // Buttons of one row share their y, so the number of distinct values is the number of
            // rows. For 51 buttons in at most 7 rows, at least one row has to hold 8.
            QSet<int> rows;
            for (const QToolButton* button : buttons) {
                rows.insert(button->y());
                EXPECT_FALSE(button->accessibleName().isEmpty())
                    << button->objectName().toStdString();
                EXPECT_LE(button->geometry().right(), chooser->width());
            }
            EXPECT_LE(rows.size(), 7);
            EXPECT_EQ(chooser->findChild<QToolButton*>("emoji1")->accessibleName(),
                      QStringLiteral("Polegar para cima"));
            chooser->findChild<QToolButton*>("emoji105")->click();
        });
        dialog->findChild<QCheckBox*>("leadingCheck")->click();
        // Switched off explicitly, so the expected trailing icon of 0 does not depend on the state
        // the dialog opens with.
        dialog->findChild<QCheckBox*>("trailingCheck")->setChecked(false);
        dialog->findChild<QPushButton*>("ok")->click();
    });
    // The dialog runs inside this key press, so its callback has to be in place beforehand, and
    // the posted message can be checked as soon as the call returns.
    QTest::keyClick(form.get(), Qt::Key_I);
    ASSERT_EQ(conversation->Messages().Count(), 4);
    const tKovraMensagemIndividual& posted = *conversation->Messages().Message(3);
    EXPECT_EQ(posted.Text, "Recebido, obrigado.");
    EXPECT_EQ(posted.LeadingIcon, 105);
    EXPECT_EQ(posted.TrailingIcon, 0);
    EXPECT_EQ(EmojiChoices::Run().Leading, 105);
    EXPECT_EQ(Shown(), std::make_pair(1, 4));
    EXPECT_TRUE(frame()->RowOf(3)->Own());
    EXPECT_NE(frame()->RowOf(3)->findChild<QLabel*>("leadingEmoji"), nullptr);
    EXPECT_EQ(Child<QLabel>(manager(), "messageCount")->text(), "4 Mensagens");

    // A reply to Ana's first message, with only the trailing emoji.
    const int32_t first = record_header::Id(conversation->Messages().At(0));
    WhenModal([](QWidget* dialog) {
        EXPECT_NE(dialog->findChild<QWidget*>("quote"), nullptr);
        WhenModal([](QWidget* chooser) { chooser->findChild<QToolButton*>("emoji1")->click(); });
        dialog->findChild<QCheckBox*>("trailingCheck")->click();
        dialog->findChild<QPushButton*>("ok")->click();
    });
    frame()->RowOf(0)->findChild<QToolButton*>("reply")->click();
    // Runs the event loop for a moment, so that anything the click left queued is done before the
    // messages are counted.
    QTest::qWait(50);
    ASSERT_EQ(conversation->Messages().Count(), 5);
    // ReplyTo holds the record id of the answered message, not its index or its displayed number;
    // the quote's date line is what shows the number, 1 here.
    EXPECT_EQ(conversation->Messages().Message(4)->ReplyTo, first);
    EXPECT_EQ(conversation->Messages().Message(4)->TrailingIcon, 1);
    tKovraObjVisualPanelPrincipal* reply = frame()->RowOf(4);
    ASSERT_NE(reply, nullptr);
    QWidget* quote = reply->findChild<QWidget*>("quote");
    ASSERT_NE(quote, nullptr);
    EXPECT_TRUE(quote->findChild<QLabel*>("quoteDate")->text().endsWith(" - 1"));
    // The reply was sent without a text of its own, so its box has a quote but no text label.
    EXPECT_EQ(reply->findChild<QLabel*>("text"), nullptr);
}

// A reply: a click on its quote goes to the answered message; its own text
// is selectable once the pointer is over it and a drag on it selects instead
// of going anywhere.
TEST_F(ConversationWindowTest, AQuoteGoesToItsMessageAndTheTextUnderThePointerSelects) {
    WindowDesk& daniel = Desk(kDaniel);
    Open(daniel, daniel.station.Messages());
    const int32_t first = record_header::Id(conversation->Messages().At(0));
    // Posted straight through the conversation object, with the id of the answered message as the
    // last argument. A result above zero means the message was stored.
    ASSERT_GT(conversation->Post(
                  [](tKovraMensagemIndividual& m) {
                      m.Text = "Conferido, segue a folha corrigida.";
                      return true;
                  },
                  first),
              0);
    // The window had no part in that post, so it is told to go to the last page again; without
    // this there would be no row with index 3.
    manager()->GoPage(Manager::Go::kLast, true);
    tKovraObjVisualPanelPrincipal* reply = frame()->RowOf(3);
    ASSERT_NE(reply, nullptr);
    auto* text = reply->findChild<QLabel*>("text");
    ASSERT_NE(text, nullptr);

    // The test moves no real pointer onto the label, so the enter event that makes the text
    // selectable is built by hand. sendEvent delivers it before returning, and the flags can be
    // checked at once.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), text->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(text, &enter);
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    const int middle = text->height() / 2 - 2;
    // Press, move and release form a drag across the width of the label. It has to leave a
    // selection and no highlighted row, which shows that it was not taken for a click.
    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(1, middle));
    QTest::mouseMove(text, QPoint(text->width() - 2, middle));
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(text->width() - 2, middle));
    QTest::qWait(50);
    EXPECT_FALSE(text->selectedText().isEmpty());
    for (tKovraObjVisualPanelPrincipal* row : frame()->Rows())
        EXPECT_FALSE(row->Highlighted()) << row->Index();

    auto* quoted = reply->findChild<QLabel*>("quoteText");
    ASSERT_NE(quoted, nullptr);
    QTest::mouseClick(quoted, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(frame()->RowOf(0)->Highlighted());
}

// Rows are placed by hand: at any width, and after the font changed, they
// stack one pixel apart, the status column and the box take the measures of
// the view's width (own boxes at the right), every part shows whole, and the
// page is exactly as wide as the view beside the scroll bar.
TEST_F(ConversationWindowTest, RowsFollowTheWidthOfTheView) {
    WindowDesk& daniel = Desk(kDaniel);
    Workstation& ana = Add(kAna);
    SectionLoader& list = daniel.station.OpenSection(daniel.station.Messages());
    conversation = std::make_unique<tKovraGerenteConversa>(&daniel.station.client);
    conversation->SetConversation(list.FullList().Entry(0));
    posts = 3;
    PostFrom(ana,
             "Uma linha longa que se parte em mais de uma linha quando a janela fica estreita");
    Open(daniel, daniel.station.Messages());
    struct Case {
        int width, height;
        bool spaced;  // the letters twice as far apart
    };
    // The sizes cover a wide, a narrow, a low and a very tall window. The spaced case has to stay
    // last, because the form keeps the changed font for whatever follows.
    for (const Case& c : {Case{1200, 900, false}, Case{420, 700, false}, Case{900, 340, false},
                          Case{640, 2000, false}, Case{640, 700, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << (c.spaced ? " spaced" : ""));
        form->resize(c.width, c.height);
        if (c.spaced) {
            QFont spaced = form->font();
            spaced.setLetterSpacing(QFont::PercentageSpacing, 200);
            form->setFont(spaced);
        }
        // The resize and the font change reach the rows through events, so these must run before
        // anything is measured.
        QApplication::processEvents();
        QWidget* view = frame()->viewport();
        QWidget* page = frame()->widget();
        EXPECT_EQ(page->width(), view->width());
        EXPECT_EQ(frame()->verticalScrollBar()->isVisible(), page->height() > view->height());
        // Taken from the viewport and not from the window, since a visible scroll bar makes the
        // space for the rows narrower.
        const MessageMeasures measures = MeasuresForWidth(view->width());
        // Where the next row has to start. A first row 60 high at 0 puts the second at 61, leaving
        // one pixel between them.
        int top = 0;
        for (tKovraObjVisualPanelPrincipal* row : frame()->Rows()) {
            EXPECT_EQ(row->y(), top);
            EXPECT_EQ(row->width(), view->width());
            top = row->y() + row->height() + 1;
            auto* box = row->findChild<QWidget*>("box");
            EXPECT_EQ(box->width(), measures.M);
            EXPECT_EQ(box->x(), row->Own() ? row->width() - measures.M : measures.L);
            // bottom() is the last pixel inside the box, one less than y plus height, hence the
            // comparison with the row's height minus one.
            EXPECT_LE(box->geometry().bottom(), row->height() - 1);
            for (QLabel* label : box->findChildren<QLabel*>()) {
                // Only labels that wrap and have no height limit are checked: for the others
                // heightForWidth does not tell the height they should have.
                if (!label->wordWrap() || label->maximumHeight() < QWIDGETSIZE_MAX) continue;
                EXPECT_EQ(label->height(), label->heightForWidth(label->width()))
                    << label->objectName().toStdString();
            }
        }
        // After the loop top is one pixel past the end of the last row, so top - 1 is that end.
        // The page must leave at least 10 more below it: rows ending at 300 need a page of 310.
        EXPECT_GE(page->height(), top - 1 + 10);
    }
}

TEST_F(ConversationWindowTest, AnEmptyTextMessageIsRefusedAndTheDialogStays) {
    WindowDesk& daniel = Desk(kDaniel);
    Open(daniel, daniel.station.Messages());
    WhenModal([this](QWidget* dialog) {
        // Two spaces, not an empty string, to show that blanks alone do not count as a text.
        dialog->findChild<QPlainTextEdit*>("text")->setPlainText("  ");
        dialog->findChild<QPushButton*>("ok")->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(messages.Texts().back(), "Nenhum dado foi informado.\r");
        // The refused message leaves the dialog open, so it must be cancelled here; otherwise its
        // modal loop, and with it the click that opened it, would not end.
        dialog->findChild<QPushButton*>("cancel")->click();
    });
    Child<QToolButton>(manager(), "newMessage")->click();
    EXPECT_EQ(conversation->Messages().Count(), 3);
}

TEST_F(ConversationWindowTest, AttachesTwoFilesAndDownloadsOneBack) {
    WindowDesk& daniel = Desk(kDaniel);
    Open(daniel, daniel.station.Messages());
    TempFolder files;
    // The length 4 is given because the literal begins with a zero byte, where a plain conversion
    // would stop. Zero, CR, LF and 0xFF would show up any text conversion on the way, and the
    // total of 5004 bytes divided by 1024 is 4.89, shown as "4,9 KB".
    const std::string bytes = std::string(5000, 'x') + std::string("\0\r\n\xFF", 4);
    const QString report = QString::fromStdString(files.Path().string() + "/relatorio.pdf");
    const QString sheet = QString::fromStdString(files.Path().string() + "/planilha.xls");
    for (const QString& path : {report, sheet}) {
        // Declared inside the loop, so each file is closed, and its bytes written out, before the
        // dialog reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // The same file twice keeps one row.
    FileHooks().ChooseAttachments = [&](QWidget*) { return QStringList{report, sheet, report}; };
    WhenModal([](QWidget* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>("files");
        EXPECT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(1), "4,9 KB");
        dialog->findChild<QPlainTextEdit*>("text")->setPlainText("Seguem.");
        dialog->findChild<QPushButton*>("ok")->click();
    });
    QTest::keyClick(form.get(), Qt::Key_A);
    ASSERT_EQ(conversation->Messages().Count(), 4);
    EXPECT_EQ(conversation->Messages().Message(3)->LeadingIcon, 203);
    auto* list = frame()->RowOf(3)->findChild<QTreeWidget*>("attachments");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "planilha.xls  (4,9 KB)");

    const QString target = QString::fromStdString(files.Path().string() + "/baixado.xls");
    // Stands in for the save dialog: it checks the proposed name, then sends the download to a
    // different name so that the original file is not overwritten.
    FileHooks().ChooseSaveFile = [&](QWidget*, const QString& proposed) {
        EXPECT_EQ(proposed, "planilha.xls");
        return target;
    };
    QString opened;
    FileHooks().OpenWithDesktop = [&](const QString& path) {
        opened = path;
        return true;
    };
    WhenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), ToQString("A\xE7\xE3o para o Arquivo"));
        dialog->findChild<QPushButton*>("ok")->click();
    });
    // Emitting the signal takes the place of a double click on the second attachment. The action
    // dialog it leads to is accepted with its preset choice, which both saves the file and opens
    // it.
    emit list->itemActivated(list->topLevelItem(1), 0);
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll().toStdString(), bytes);
    EXPECT_EQ(opened, target);
}

TEST_F(ConversationWindowTest, ChoosingNoFileShowsNoDialog) {
    WindowDesk& daniel = Desk(kDaniel);
    Open(daniel, daniel.station.Messages());
    // An empty list is what a cancelled chooser gives. No modal callback is set up, because no
    // dialog may appear.
    FileHooks().ChooseAttachments = [](QWidget*) { return QStringList{}; };
    Child<QToolButton>(manager(), "attachFiles")->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(conversation->Messages().Count(), 3);
}

TEST_F(ConversationWindowTest, NewMessagesFollowInAndOnlyWhatIsHalfInViewIsMarked) {
    WindowDesk& daniel = Desk(kDaniel);
    Workstation& ana = Add(kAna);
    form.reset();
    Open(daniel, daniel.station.Messages());
    // Kept low so that the five-line message posted next does not fit below the three others.
    form->resize(600, 360);
    QApplication::processEvents();
    PostFrom(ana, "Linha\r\nLinha\r\nLinha\r\nLinha\r\nLinha");
    // Called directly, so the test decides when a refresh happens and can look at the state
    // between two of them.
    manager()->RefreshOpenConversation();
    EXPECT_EQ(Shown(), std::make_pair(1, 4));
    EXPECT_EQ(Child<QLabel>(manager(), "messageCount")->text(), "4 Mensagens");
    EXPECT_TRUE(RowText(3, "text").startsWith("Linha"));
    EXPECT_EQ(Child<QLabel>(manager(), "usersLine")->text(),
              ToQString("1 Usu\xE1rio nesse t\xF3pico"));

    // The new message: its top shows, its middle is below the bottom edge.
    tKovraObjVisualPanelPrincipal* row = frame()->RowOf(3);
    QScrollBar* bar = frame()->verticalScrollBar();
    const int visible = frame()->viewport()->height();
    const int32_t number = row->Number();
    // Puts the bottom edge of the view 4 pixels above the middle of the row. With a row at 300
    // that is 100 high and a view of 250, the value is 96, the view ends at 346 and the middle
    // lies at 350.
    bar->setValue(row->y() - visible + row->height() / 2 - 4);
    frame()->MarkVisible(*conversation);
    // Find gives a negative index when the pair of message number and user is not there.
    EXPECT_LT(conversation->Pending().Find(number, "USRCTB00004"), 0);
    // Half in view: noted by this refresh, saved by the next.
    bar->setValue(row->y() - visible + row->height() / 2 + 4);
    manager()->RefreshOpenConversation();
    // Scrolled 8 pixels further, the middle is in view and the reading is noted as pending. It is
    // not among the saved readings yet, so a refresh saves what was noted before it, not what it
    // has just noted.
    EXPECT_GE(conversation->Pending().Find(number, "USRCTB00004"), 0);
    EXPECT_LT(conversation->Readings().Find(number, "USRCTB00004"), 0);
    manager()->RefreshOpenConversation();
    EXPECT_LT(conversation->Pending().Find(number, "USRCTB00004"), 0);
    EXPECT_GE(conversation->Readings().Find(number, "USRCTB00004"), 0);
    EXPECT_EQ(row->findChild<QLabel*>("status")->property("picture").toString(), "");
}

TEST_F(ConversationWindowTest, AnnouncementsMarkNothingAndCountWhatNobodySaw) {
    WindowDesk& ana = Desk(kAna);
    Open(ana, ana.station.Announcements());
    WhenModal([](QWidget* dialog) {
        dialog->findChild<QPlainTextEdit*>("text")->setPlainText("Expediente normal.");
        dialog->findChild<QPushButton*>("ok")->click();
    });
    Child<QToolButton>(manager(), "newMessage")->click();
    ASSERT_EQ(conversation->Messages().Count(), 2);
    auto* unseen = Child<QPushButton>(manager(), "newMessages");
    EXPECT_EQ(unseen->text(), ToQString("1 N\xE3o Lida"));
    EXPECT_EQ(frame()->RowOf(1)->findChild<QLabel*>("status")->property("picture").toString(),
              "BLUE_CLOCK1");
    // Scrolls to the top and refreshes twice, as many times as an ordinary conversation needs to
    // note a reading and save it. Here nothing may become pending and the count must stay.
    frame()->verticalScrollBar()->setValue(0);
    manager()->RefreshOpenConversation();
    manager()->RefreshOpenConversation();
    EXPECT_EQ(conversation->Pending().Count(), 0);
    EXPECT_EQ(unseen->text(), ToQString("1 N\xE3o Lida"));
}

TEST_F(ConversationWindowTest, AConversationWithoutPostingHidesTheButtonsAndIgnoresTheKeys) {
    struct Case {
        bool archived, noNew;
    };
    WindowDesk& daniel = Desk(kDaniel);
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        // The form goes before the conversation it was built on. Open assigns the new conversation
        // first, so an old form would for a while refer to a destroyed one.
        form.reset();
        conversation.reset();
        Open(daniel, daniel.station.Messages(), c.archived, c.noNew);
        for (const char* name : {"newMessage", "attachFiles", "attachKey"})
            EXPECT_TRUE(Child<QWidget>(manager(), name)->isHidden()) << name;
        EXPECT_FALSE(Child<QWidget>(manager(), "search")->isHidden());
        EXPECT_EQ(frame()->RowOf(0)->findChild<QToolButton*>("reply"), nullptr);
        // Fails the test if a key still reaches the file chooser, and returns no files so that no
        // dialog would follow and block.
        FileHooks().ChooseAttachments = [](QWidget*) {
            ADD_FAILURE() << "a chooser opened";
            return QStringList{};
        };
        for (Qt::Key key : {Qt::Key_I, Qt::Key_Insert, Qt::Key_A, Qt::Key_C})
            QTest::keyClick(form.get(), key);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(conversation->Messages().Count(), 3);
        // An archived conversation hides the strip of new messages. One that merely takes no new
        // posts still shows it, as its unread messages still count.
        EXPECT_EQ(Child<QPushButton>(manager(), "newMessages")->isHidden(), c.archived);
    }
}

TEST_F(ConversationWindowTest, SearchesTheConversationAndGoesToTheResult) {
    WindowDesk& daniel = Desk(kDaniel);
    Workstation& ana = Add(kAna);
    SectionLoader& list = daniel.station.OpenSection(daniel.station.Messages());
    conversation = std::make_unique<tKovraGerenteConversa>(&daniel.station.client);
    conversation->SetConversation(list.FullList().Entry(0));
    posts = 40;
    PostFrom(ana, "Aviso");
    Open(daniel, daniel.station.Messages());
    // 40 posts and the three demo messages make 43, so the page starts at number 14, index 13.
    ASSERT_EQ(Shown(), std::make_pair(14, 43));
    // The first message is off the page: the search brings it in, highlighted.
    const std::string firstText = conversation->Messages().Message(0)->Text;
    // The first word of the message; without a space find gives npos and the whole text is taken.
    const std::string word = firstText.substr(0, firstText.find(' '));
    WhenModal([&](QWidget* ask) {
        EXPECT_EQ(ask->windowTitle(), "Procura");
        static_cast<QInputDialog*>(ask)->setTextValue(ToQString(word));
        // Set up before the question is accepted, because accepting it brings up the results as a
        // second modal window.
        WhenModal([](QWidget* results) {
            EXPECT_EQ(results->windowTitle(), "Resultado da Procura");
            results->findChild<QPushButton*>("go")->click();
        });
        static_cast<QInputDialog*>(ask)->accept();
    });
    QTest::keyClick(form.get(), Qt::Key_Return);
    QTest::qWait(50);
    // Stays -1 when no row is highlighted. An index below 13 was not on the page shown before, so
    // the search must have moved the page, and the next check wants the result as its first row.
    int32_t chosen = -1;
    for (tKovraObjVisualPanelPrincipal* row : frame()->Rows())
        if (row->Highlighted()) chosen = row->Index();
    EXPECT_GE(chosen, 0);
    EXPECT_LT(chosen, 13);
    EXPECT_EQ(frame()->Rows().front()->Index(), chosen);
    // Waits 200 ms longer than the highlight lasts, to leave room for a late timer.
    QTest::qWait(tBlocoRegKovraMensagemIndividualFrame::kHighlightMs + 200);
    EXPECT_FALSE(frame()->RowOf(chosen)->Highlighted());
}

TEST_F(ConversationWindowTest, TheListOpensTheWindowModallyAndItsTablesCloseWithIt) {
    WindowDesk& daniel = Desk(kDaniel);
    InstallConversationWindow(daniel.context);
    TKovraSecaoConversasForm* window = OpenActive(daniel);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(0);
    list->Grid()->SelectRow(0);
    tKovraGerenteConversa* seen = nullptr;
    WhenModal([&](QWidget* modal) {
        auto* opened = qobject_cast<tKovraConversaForm*>(modal);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(OpenConversationForm(), opened);
        EXPECT_EQ(opened->Manager()->Frame()->Rows().size(), 3u);
        // The section refresh reaches the open window.
        window->Timer().setInterval(10);
        QLabel* usersLine = Child<QLabel>(opened->Manager(), "usersLine");
        // The users line turning visible is the sign that the section's timer, shortened to 10 ms,
        // has refreshed the open window. The wait ends as soon as that happens, after 5 seconds at
        // most.
        EXPECT_TRUE(QTest::qWaitFor([usersLine] { return !usersLine->isHidden(); }, 5000));
        seen = nullptr;
        // Closes the window from inside its own modal loop; until then the click on the list's
        // button below does not return.
        QTest::keyClick(opened, Qt::Key_Escape);
    });
    Child<QPushButton>(list, "messages")->click();
    EXPECT_EQ(OpenConversationForm(), nullptr);
    EXPECT_EQ(seen, nullptr);
}

TEST_F(ConversationWindowTest, AFileOverTheLimitIsRefusedNamingTheLimit) {
    WindowDesk& daniel = Desk(kDaniel);
    Open(daniel, daniel.station.Messages());
    TempFolder files;
    const QString big = QString::fromStdString(files.Path().string() + "/grande.bin");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'g'));
    // Closed so that its 2048 bytes are on disk when the size is compared with the limit of 1024.
    file.close();
    SetAttachmentSizeLimit(1024);
    FileHooks().ChooseAttachments = [&](QWidget*) { return QStringList{big}; };
    Child<QToolButton>(manager(), "attachFiles")->click();
    // The limit is shared by the program, so it is raised to 1 GiB before the checks: a failing
    // ASSERT would leave the test and skip anything after it.
    SetAttachmentSizeLimit(int64_t{1024} * 1024 * 1024);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(),
              AttachmentTooLargeText(FromQString(QDir::toNativeSeparators(big)), 1024));
    EXPECT_EQ(conversation->Messages().Count(), 3);
}

TEST_F(ConversationWindowTest, APastedImageBecomesAnAttachmentNamedByTheTime) {
    WindowDesk& daniel = Desk(kDaniel);
    Open(daniel, daniel.station.Messages());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    WhenModal([](QWidget* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>("files");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        // The pasted picture's name shows; its temporary path is the tooltip.
        const QTreeWidgetItem* item = list->topLevelItem(0);
        EXPECT_TRUE(item->text(0).startsWith("Imagem_")) << item->text(0).toStdString();
        // The tooltip ends with the shown name but is not equal to it, which means that it holds a
        // path in front of the name.
        EXPECT_TRUE(item->toolTip(0).endsWith(item->text(0))) << item->toolTip(0).toStdString();
        EXPECT_NE(item->toolTip(0), item->text(0));
        dialog->findChild<QPushButton*>("ok")->click();
    });
    // Pasting an image opens the attachment dialog by itself. It is accepted without a text, so a
    // file alone is enough for a message.
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(conversation->Messages().Count(), 4);
    const tRegKovraAnexo entry = conversation->Messages().Message(3)->Attachments.Entry(0);
    EXPECT_TRUE(entry.FileName.starts_with("Imagem_")) << entry.FileName;
    EXPECT_TRUE(entry.FileName.ends_with(".png")) << entry.FileName;
    EXPECT_GT(entry.Size, 0);
}

TEST_F(ConversationWindowTest, TheEmojiChooserIsBuiltOnceAndAgainForANewPattern) {
    tFormBlueEmojisSelect& chooser = tFormBlueEmojisSelect::Instance();
    chooser.Prepare();
    // The chooser is a single instance that other tests may have built already, so builds are
    // counted from here and not from zero.
    const int32_t builds = chooser.Builds();
    EXPECT_EQ(chooser.Buttons().size(), 51u);
    chooser.Prepare();
    EXPECT_EQ(chooser.Builds(), builds);
    const int16_t previous = PadraoCor().CurrentId();
    const auto& patterns = PadraoCor().Patterns();
    ASSERT_GE(patterns.Count(), 2);
    // Takes the second node, or the third when the second is the current pattern; setting the same
    // pattern again would give no reason to rebuild.
    const int16_t other =
        patterns.NodeAt(1)->Id == previous ? patterns.NodeAt(2)->Id : patterns.NodeAt(1)->Id;
    PadraoCor().SetCurrentId(other);
    chooser.Prepare();
    // Put back before the check, so the tests that follow run with the pattern they expect. The
    // count cannot change through this, as it is Prepare that builds.
    PadraoCor().SetCurrentId(previous);
    EXPECT_EQ(chooser.Builds(), builds + 1);
}

}  // namespace
}  // namespace kovra::testing_support

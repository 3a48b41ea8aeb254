// The section windows keep the core's rules: nothing is written for a user
// who is no longer logged in, a text a stored field cannot hold is refused in
// the dialog that typed it (and nothing is sent), attachments keep the
// workstation's own file names, the list is reached from the keyboard with
// one accelerator per letter, and a click on the list is never undone by the
// one-second refresh.

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTreeWidget>

#include "dataclient/tests/temp_folder.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/ui/conversation_form.h"
#include "messaging/ui/file_hooks.h"
#include "messaging/ui/message_frame.h"
#include "messaging/ui/message_manager_frame.h"
#include "tests/messaging_ui/section_window_fixture.h"

namespace kovra::testing_support {
namespace {

constexpr const char* kNoUser = "Usu\xE1rio ainda n\xE3o Logado.";

class WindowRulesTest : public SectionWindowTest {
  protected:
    ~WindowRulesTest() override { FileHooks() = saved; }

    // The conversation window on the first conversation of Daniel's
    // messages, shown without a loop of its own.
    void OpenConversation(WindowDesk& desk) {
        tKovraSecaoConversas& section = desk.station.Messages();
        SectionLoader& list = desk.station.OpenSection(section);
        ASSERT_GT(list.FullList().Count(), 0);
        conversation = std::make_unique<tKovraGerenteConversa>(&desk.station.client);
        conversation->SetUser(desk.station.user);
        conversation->SetConversationTable(list.FullList(), section.Locks(false));
        conversation->SetConversation(list.FullList().Entry(0));
        conversation->SetModes(false, section.Shared, false);
        ASSERT_TRUE(conversation->Open());
        ASSERT_TRUE(conversation->LoadMessages());
        form = std::make_unique<tKovraConversaForm>(desk.context, *conversation, 0,
                                                    ConversationWindowHooks{}, nullptr);
        form->resize(900, 640);
        form->show();
        QApplication::processEvents();
    }

    // Messages stored in the open conversation, read again from the server.
    int32_t StoredMessages() {
        conversation->Refresh();
        return conversation->Messages().Count();
    }

    static QString WriteFile(const TempFolder& folder, const QString& name,
                             const std::string& bytes) {
        const QString path = QString::fromStdString(folder.Path().string()) + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    ConversationFileHooks saved = FileHooks();
    std::unique_ptr<tKovraGerenteConversa> conversation;
    std::unique_ptr<tKovraConversaForm> form;
};

// A conversation window opened for a user who is no longer logged in: every
// way to post is refused by the core with the system's message, before any
// dialog opens, and nothing is stored.
TEST_F(WindowRulesTest, WithoutALoggedInUserNoPostIsStored) {
    WindowDesk& daniel = Desk(kDaniel);
    OpenConversation(daniel);
    const int32_t before = StoredMessages();
    daniel.station.user.Clear();
    conversation->SetUser(daniel.station.user);
    messages.Clear();
    for (int key : {Qt::Key_I, Qt::Key_A}) {
        QTest::keyClick(form.get(), static_cast<Qt::Key>(key));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(messages.KindsAndTexts(), (std::vector<std::string>(2, std::string("I:") + kNoUser)));
    EXPECT_EQ(StoredMessages(), before);
}

// One table for the dialogs of the section windows: a text the stored field
// cannot hold is refused in the dialog with the field's own message, the
// dialog stays open with the text as typed, and nothing reaches the server.
TEST_F(WindowRulesTest, EveryStoringDialogRefusesWhatItsFieldCannotHold) {
    WindowDesk& daniel = Desk(kDaniel);
    OpenConversation(daniel);
    TempFolder files;
    const QString receipt = WriteFile(files, "recibo.txt", "ok");
    FileHooks().ChooseAttachments = [receipt](QWidget*) { return QStringList{receipt}; };
    const int32_t before = StoredMessages();

    struct Case {
        const char* Dialog;
        const char* Field;  // object name of the text field
        QString Typed;
        std::string Shown;
        std::function<void()> Open;
    };
    const QString thumbs = QString::fromUtf8("\xC3\x93timo \xF0\x9F\x91\x8D obrigado");
    tKovraConversaForm* window = form.get();
    const Case cases[] = {
        {"message", "text", thumbs,
         "Mensagem : caractere U+1F44D n\xE3o permitido (posi\xE7\xE3o 7).",
         [window] { QTest::keyClick(window, Qt::Key_I); }},
        {"message mark", "text", "a %m%j b",
         "Mensagem : a sequ\xEAncia \"%m%j\" n\xE3o pode ser gravada (posi\xE7\xE3o 3).",
         [window] { QTest::keyClick(window, Qt::Key_I); }},
        {"attachments", "text", QString::fromUtf8("Segue \xE2\x9C\x93"),
         "Mensagem : caractere U+2713 n\xE3o permitido (posi\xE7\xE3o 7).",
         [window] { QTest::keyClick(window, Qt::Key_A); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dialog);
        messages.Clear();
        bool stayed = false;
        QString kept;
        WhenModal([&](QWidget* dialog) {
            auto* text = dialog->findChild<QPlainTextEdit*>(c.Field);
            ASSERT_NE(text, nullptr);
            text->setPlainText(c.Typed);
            qobject_cast<QDialog*>(dialog)->accept();
            stayed = dialog->isVisible();
            kept = text->toPlainText();
            qobject_cast<QDialog*>(dialog)->reject();
        });
        c.Open();
        QTest::qWait(50);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(kept, c.Typed);
        EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"E:" + c.Shown});
    }
    EXPECT_EQ(StoredMessages(), before);
    form.reset();

    // The list's dialogs: the topic's complement and the wide search.
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* sections = OpenActive(ana);
    tBlocoRegKovraConversaFrame* list = sections->ListFrame(0);
    const int rows = list->Grid()->RowCount();
    struct LineCase {
        const char* Dialog;
        const char* Field;
        QString Typed;
        std::string Shown;
        std::function<void()> Open;
    };
    const LineCase lineCases[] = {
        {"topic", "complement", QString::fromUtf8("Folha outubro \xE2\x86\x92 revis\xC3\xA3o"),
         "Descri\xE7\xE3o Complementar do Assunto : caractere U+2192 n\xE3o permitido "
         "(posi\xE7\xE3o 15).",
         [list] { list->NewConversation(); }},
        {"topic quote", "complement", "Folha \"maio\"",
         "Descri\xE7\xE3o Complementar do Assunto : caractere '\"' n\xE3o permitido "
         "(posi\xE7\xE3o 7).",
         [list] { list->NewConversation(); }},
        {"wide search", "searchText", QString::fromUtf8("confer\xC3\xAAncia \xE4\xBD\xA0"),
         "Pesquisa : caractere U+4F60 n\xE3o permitido (posi\xE7\xE3o 13).",
         [list] { list->Search(); }},
    };
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.Dialog);
        messages.Clear();
        bool stayed = false;
        QString kept;
        WhenModal([&](QWidget* dialog) {
            auto* text = dialog->findChild<QLineEdit*>(c.Field);
            ASSERT_NE(text, nullptr);
            if (auto* subject = dialog->findChild<QLineEdit*>("subject")) subject->setText("1000");
            if (auto* month = dialog->findChild<QLineEdit*>("month")) month->setText("10");
            text->setText(c.Typed);
            qobject_cast<QDialog*>(dialog)->accept();
            stayed = dialog->isVisible();
            kept = text->text();
            qobject_cast<QDialog*>(dialog)->reject();
        });
        c.Open();
        QTest::qWait(50);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(kept, c.Typed);
        EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"E:" + c.Shown});
    }
    EXPECT_EQ(list->Grid()->RowCount(), rows);
}

// Files with accented and non-Latin names: each is read by its own path and
// stored under the name rule's form ("_" for what cp1252 cannot hold), told
// once; the download saves under an accented name, byte for byte.
TEST_F(WindowRulesTest, AttachmentsKeepTheWorkstationsOwnFileNames) {
    WindowDesk& daniel = Desk(kDaniel);
    OpenConversation(daniel);
    TempFolder files;
    const std::string bytes = std::string(3000, 'r') + std::string("\0\xE9\r\n", 4);
    const QString accented =
        WriteFile(files, QString::fromUtf8("recibo f\xC3\xA9rias set.txt"), bytes);
    const QString foreign =
        WriteFile(files, QString::fromUtf8("\xE6\x94\xB6\xE6\x8D\xAE.txt"), "x");
    FileHooks().ChooseAttachments = [&](QWidget*) { return QStringList{accented, foreign}; };
    QStringList listed;
    QStringList paths;
    WhenModal([&listed, &paths](QWidget* dialog) {
        auto* files = dialog->findChild<QTreeWidget*>("files");
        for (int i = 0; i < files->topLevelItemCount(); ++i) {
            listed << files->topLevelItem(i)->text(0);
            paths << files->topLevelItem(i)->toolTip(0);
        }
        dialog->findChild<QPlainTextEdit*>("text")->setPlainText("Recibos.");
        qobject_cast<QDialog*>(dialog)->accept();
    });
    QTest::keyClick(form.get(), Qt::Key_A);
    // Listed by the names they are stored under, each with its own path beside.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0], QString::fromUtf8("recibo f\xC3\xA9rias set.txt"));
    EXPECT_EQ(listed[1], QString("__.txt"));
    EXPECT_EQ(paths, (QStringList{accented, foreign}));
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"I:Nome gravado (Anexo) : __.txt"});
    const int32_t last = conversation->Messages().Count() - 1;
    const tKovraMensagemIndividual& posted = *conversation->Messages().Message(last);
    ASSERT_EQ(posted.Attachments.Count(), 2);
    EXPECT_EQ(posted.Attachments.Entry(0).FileName, "recibo f\xE9rias set.txt");
    EXPECT_EQ(posted.Attachments.Entry(1).FileName, "__.txt");

    auto* attachments =
        form->Manager()->Frame()->RowOf(last)->findChild<QTreeWidget*>("attachments");
    ASSERT_NE(attachments, nullptr);
    const QString target = QString::fromStdString(files.Path().string()) +
                           QString::fromUtf8("/c\xC3\xB3pia \xE6\x94\xB6.txt");
    FileHooks().ChooseSaveFile = [&](QWidget*, const QString& proposed) {
        EXPECT_EQ(proposed, QString::fromUtf8("recibo f\xC3\xA9rias set.txt"));
        return target;
    };
    QString opened;
    FileHooks().OpenWithDesktop = [&opened](const QString& path) {
        opened = path;
        return true;
    };
    WhenModal([](QWidget* dialog) { dialog->findChild<QPushButton*>("ok")->click(); });
    emit attachments->itemActivated(attachments->topLevelItem(0), 0);
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll().toStdString(), bytes);
    EXPECT_EQ(opened, target);
}

// The list from the keyboard: Tab reaches the toolbar and the filters, and
// Alt+M and Alt+A each belong to one control ("&Mensagens", "&Alterar
// Assunto" of the list), not to the section buttons too.
TEST_F(WindowRulesTest, TheListIsReachedWithTabAndEachAcceleratorIsClaimedOnce) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(0);
    for (const char* name : {"include", "messages", "search", "personal", "unread"}) {
        auto* button = list->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << name;
    }
    std::map<QChar, QStringList> claimed;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window)) continue;
        const QString text = button->text();
        const qsizetype at = text.indexOf('&');
        if (at >= 0 && at + 1 < text.size() && text[at + 1] != '&') {
            claimed[text[at + 1].toUpper()] << text;
        }
    }
    for (const auto& [letter, captions] : claimed)
        EXPECT_EQ(captions.size(), 1)
            << QString(letter).toStdString() << ": " << captions.join(", ").toStdString();
    EXPECT_EQ(claimed[QChar('M')], QStringList{"&Mensagens"});
    EXPECT_EQ(claimed[QChar('A')], QStringList{"&Alterar Assunto"});
}

// A click on a row is what "&Mensagens" opens, even when the refresh ticks
// and rebuilds the rows between the click and the button.
TEST_F(WindowRulesTest, TheClickedRowIsTheOneOpenedAcrossRefreshes) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(0);
    ASSERT_GE(list->Grid()->RowCount(), 2);
    list->Grid()->SelectRow(0);
    std::string opened;
    ana.context.OpenConversation = [&opened](SectionManager&, const tRegKovraConversa& row,
                                             int32_t) { opened = row.Key; };
    window->Timer().setInterval(10);
    TGradeVT* grid = list->Grid();
    for (int row : {1, 0, 1}) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::qWait(60);  // several ticks
        const void* record = grid->Model().RecordOfRow(row);
        ASSERT_NE(record, nullptr);
        const std::string clicked =
            tBlocoRegKovraConversa::FromRecord(static_cast<const char*>(record)).Key;
        Child<QPushButton>(list, "messages")->click();
        EXPECT_EQ(opened, clicked) << row;
    }
}

}  // namespace
}  // namespace kovra::testing_support

// The conversation data dialog ("Tópico") from a section list: every check
// of "&Ok" in insert mode with its messages, the duplicate question asked
// once with care, and the change of the complement by the author.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "messaging/ui/topic_dialog.h"
#include "tests/messaging_ui/section_window_fixture.h"

namespace kovra::testing_support {
namespace {

// Drives the topic dialog through its named fields and "&Ok" button, then judges it by what the
// recording message port holds. Both tests hand a callback to WhenModal before clicking the list's
// button, because the dialog runs inside that click. In the insert test one dialog serves all the
// steps, and the outcome is read from the list once it has closed. The error texts each end in
// "\r", so several problems can be joined in one string.
constexpr const char* kNoSubject = "Assunto n\xE3o informado.\r";
constexpr const char* kUnknownSubject = "Assunto n\xE3o encontrado.\r";
constexpr const char* kMonth = "M\xEAs de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
constexpr const char* kNoCompany = "Empresa n\xE3o encontrada.\r";
constexpr const char* kDuplicate =
    "J\xE1 existe um registro com a mesma chave (Tipo de Arquivo / Per\xEDodo)\r\rIncluir mesmo "
    "assim ?";

class TopicDialogTest : public SectionWindowTest {
  protected:
    // The fatal check needs a function returning void and leaves only this helper, not the calling
    // test. setText replaces the whole content, so no step adds to the text of the step before.
    static void Type(QWidget* dialog, const char* field, const QString& text) {
        auto* edit = dialog->findChild<QLineEdit*>(field);
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }
    static void Ok(QWidget* dialog) { dialog->findChild<QPushButton*>("ok")->click(); }
};

TEST_F(TopicDialogTest, EveryCheckTellsItsProblemAndTheDialogStaysOpen) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(0);
    const int before = list->Grid()->RowCount();

    struct Step {
        QString subject, company, year, month;
        std::string shown;  // the error of this "&Ok"; empty: the question
    };
    // One "&Ok" gathers its problems: in the fourth step month 13 and company 77 give the month
    // text followed by the company text, in a single message. The last step passes the field
    // checks and so reaches the question instead of an error.
    const Step steps[] = {
        {"", "1", "", "", kNoSubject},
        {"4321", "1", "", "", kUnknownSubject},
        {"1000", "1", "2025", "13", kMonth},
        {"1000", "77", "2025", "13", std::string(kMonth) + kNoCompany},
        {"1000", "", "2025", "5", "Empresa n\xE3o informada.\r"},
        // The demo's payroll of company 1 for May 2025 exists already.
        {"1000", "1", "2025", "5", ""},
    };
    std::vector<std::string> seen;
    bool stillOpen = true;
    // Queued ahead because click() returns only after the question is answered. The five error
    // steps ask nothing, which leaves this answer for the sixth.
    messages.QueueAnswer(false);  // the duplicate question, first declined
    WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), ToQString("T\xF3pico"));
        EXPECT_FALSE(dialog->findChild<QComboBox*>("department")->isEnabled());
        for (const Step& step : steps) {
            messages.Clear();
            Type(dialog, "subject", step.subject);
            Type(dialog, "company", step.company);
            Type(dialog, "year", step.year);
            Type(dialog, "month", step.month);
            Ok(dialog);
            const auto entries = messages.Entries();
            EXPECT_EQ(entries.size(), 1u) << step.subject.toStdString();
            if (entries.empty()) continue;
            if (step.shown.empty()) {
                EXPECT_EQ(entries[0].Text, kDuplicate);
                EXPECT_EQ(entries[0].Op, RecordingMessagePort::Operation::AskWithCare);
            } else {
                EXPECT_EQ(entries[0].Kind, 'E');
                EXPECT_EQ(entries[0].Text, step.shown);
            }
            // Once false it stays false, so a dialog closed by an error or by the declined
            // question still shows after the loop.
            stillOpen = stillOpen && dialog->isVisible();
        }
        EXPECT_EQ(dialog->findChild<QLineEdit*>("subjectText")->text(), "Folha de Pagamento");
        messages.Clear();
        messages.QueueAnswer(true);
        // The fields still hold the last step's values, so only the answer differs from the
        // declined try.
        Ok(dialog);
    });
    Child<QPushButton>(list, "include")->click();
    EXPECT_TRUE(stillOpen);
    // Asked once, inside the dialog; confirmed, the conversation is made and
    // the list shows it selected.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kDuplicate});
    // Waiting keeps the event loop running, so the new row may reach the grid after the dialog has
    // closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->Grid()->RowCount() == before + 1; }, 5000));
    tRegKovraConversa selected;
    ASSERT_TRUE(list->Manager().SelectedConversation(selected));
    EXPECT_EQ(selected.SubjectCode, 1000);
    EXPECT_EQ(selected.Month, 5);
    EXPECT_EQ(selected.Author, ana.station.user.User.Key);
}

TEST_F(TopicDialogTest, TheAuthorChangesOnlyTheComplement) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(0);
    tRegKovraConversa own;
    // RowAt returns false past the last row and ends the loop. If no row is Ana's, the assertion
    // below stops the test before another author's conversation is selected.
    for (int32_t i = 0; list->Manager().View().RowAt(i, own); ++i) {
        if (own.Author == ana.station.user.User.Key) break;
    }
    ASSERT_EQ(own.Author, ana.station.user.User.Key);
    list->SelectKey(own.Key);
    auto* change = Child<QPushButton>(list, "changeSubject");
    ASSERT_TRUE(change->isEnabled());
    WhenModal([&](QWidget* dialog) {
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("subject")->isReadOnly());
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("company")->isReadOnly());
        Type(dialog, "complement", ToQString("Confer\xEAncia revista"));
        Ok(dialog);
    });
    change->click();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            tRegKovraConversa row;
            // The row is looked up by key at each try, since its place may change when the list is
            // rebuilt; a negative row means the key is not shown.
            const int32_t at = list->Manager().View().DisplayRowOfKey(own.Key);
            return at >= 0 && list->Manager().View().RowAt(at, row) &&
                   row.SubjectComplement == "Confer\xEAncia revista";
        },
        5000));
}

}  // namespace
}  // namespace kovra::testing_support

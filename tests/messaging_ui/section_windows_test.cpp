// The active and archived section windows on the demo office: loading with
// its lines, the lists with their filters, captions and badge, the toolbar
// by list, the keys, another desk's changes arriving by the timer, and
// deletion and archiving with their questions.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>

#include "messaging/conversation_list_columns.h"
#include "messaging/kovra_conversa_regras.h"
#include "messaging/ui/dialogo_demo_form.h"
#include "messaging/ui/frame_avisos_diversos.h"
#include "messaging/ui/progress_panel.h"
#include "tests/messaging_ui/section_window_fixture.h"

namespace kovra::testing_support {
namespace {

// Reads the caption through the model with the default display role, so a test compares the text
// the user sees, unread count included.
QString HeaderText(TGradeVT* grid, int column) {
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

// Stores a conversation through the workstation's message table with no window involved, so a list
// has to pick it up by itself. EXPECT_TRUE is needed here: gtest's ASSERT macros return without a
// value and do not compile in a function that returns one. A failed creation is therefore
// reported, but a record is still handed back.
tRegKovraConversa NewOf(Workstation& w, int16_t department, int32_t subject, int month) {
    tRegKovraConversa created;
    EXPECT_TRUE(CreateConversation(
        w.Messages().Table(false), w.user,
        [&](tRegKovraConversa& c) {
            c.SubjectCode = subject;
            c.Department = department;
            c.Year = 2026;
            c.Month = static_cast<uint8_t>(month);
            return true;
        },
        &created));
    return created;
}

TEST_F(SectionWindowTest, TheActiveWindowLoadsTheThreeSectionsAndShowsTheFirst) {
    WindowDesk& daniel = Desk(kDaniel);
    TKovraSecaoConversasForm* window = OpenActive(daniel);
    ASSERT_EQ(window->ErrorText(), "");
    const QString lines = window->Progress()->Text();
    // The literals hold accented letters as single bytes, so they pass through ToQString;
    // QString's own constructor would read them as UTF-8 and the comparison would fail.
    for (const char* line : {"  Carregando Tabelas Auxiliares.",
                             "  Conectando / Carregando : ", "  Iniciando Se\xE7\xE3o : "}) {
        EXPECT_TRUE(lines.contains(ToQString(line))) << lines.toStdString();
    }
    EXPECT_EQ(window->ShownSection(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            Child<QToolButton>(window, ("sectionButton" + std::to_string(i)).c_str())->isEnabled());
    // Daniel has one unread message in the payroll conversation.
    EXPECT_EQ(Caption(window, "sectionButton0"), "Mensagens (1)");
    EXPECT_TRUE(Child<QToolButton>(window, "sectionButton0")->font().bold());
    // The fixture starts the badge at -1, so a 1 here also proves that BadgeChanged was called.
    EXPECT_EQ(daniel.badge, 1);
    TGradeVT* grid = window->ListFrame(0)->Grid();
    EXPECT_EQ(grid->RowCount(), 1);
    // The unread count stands before the caption in the header. When a filter leaves no row the
    // prefix goes, as the next test checks.
    EXPECT_EQ(HeaderText(grid, 2), ToQString("(1) N\xE3o Lida"));
    EXPECT_EQ(grid->Model().ColumnText(0, 1), "3");
    EXPECT_EQ(grid->Model().ColumnText(0, 2), "1");
    // The refresh timer has to run once loading has ended, because other desks' changes reach the
    // lists through it.
    EXPECT_TRUE(window->Timer().isActive());
}

TEST_F(SectionWindowTest, FiltersLowerTheTotalShownAndTheBadge) {
    WindowDesk& daniel = Desk(kDaniel);
    TKovraSecaoConversasForm* window = OpenActive(daniel);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(0);
    TGradeVT* grid = list->Grid();
    // Daniel's departments: Pessoal and Contábil, never Fiscal.
    EXPECT_FALSE(Child<QToolButton>(list, "personal")->isHidden());
    // isHidden() tells whether the button itself was hidden, whatever the state of its parents, so
    // it does not depend on the list being on screen.
    EXPECT_TRUE(Child<QToolButton>(list, "fiscal")->isHidden());
    EXPECT_FALSE(Child<QToolButton>(list, "accounting")->isHidden());

    // The payroll conversation belongs to Pessoal, so filtering by Contábil empties the list. The
    // caption and the badge follow what the filter leaves: "Mensagens (1)" loses its number and
    // the badge falls from 1 to 0.
    Child<QToolButton>(list, "accounting")->click();
    EXPECT_EQ(grid->RowCount(), 0);
    EXPECT_EQ(HeaderText(grid, 2), ToQString("N\xE3o Lida"));
    EXPECT_EQ(Caption(window, "sectionButton0"), "Mensagens");
    EXPECT_EQ(daniel.badge, 0);
    // A second department replaces the first; pressed again, it lifts.
    Child<QToolButton>(list, "personal")->click();
    EXPECT_FALSE(Child<QToolButton>(list, "accounting")->isChecked());
    EXPECT_EQ(grid->RowCount(), 1);
    Child<QToolButton>(list, "personal")->click();
    EXPECT_FALSE(Child<QToolButton>(list, "personal")->isChecked());
    // Department 0 stands for no department filter, the state that pressing the checked button
    // again must restore.
    EXPECT_EQ(list->Manager().View().Filters().Department, 0);
    Child<QToolButton>(list, "unread")->click();
    // The two filters add up. The payroll conversation passes both, so its row stays and the badge
    // is back at 1.
    Child<QToolButton>(list, "currentCompany")->click();
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(daniel.badge, 1);
}

TEST_F(SectionWindowTest, NotificationsHideTheEditingButtonsAndTheirKeysDoNothing) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    Child<QToolButton>(window, "sectionButton1")->click();
    EXPECT_EQ(window->ShownSection(), 1);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(1);
    for (const char* hidden : {"include", "delete", "changeSubject"})
        EXPECT_TRUE(Child<QPushButton>(list, hidden)->isHidden()) << hidden;
    for (const char* shown : {"archive", "messages", "search", "currentCompany", "unread"})
        EXPECT_FALSE(Child<QWidget>(list, shown)->isHidden()) << shown;
    const int rows = list->Grid()->RowCount();
    // keyClick delivers the key before it returns, so the checks below can follow without waiting.
    // The period is the key that asks for deletion in the first section; here it must not raise
    // even the question.
    QTest::keyClick(list->Grid(), Qt::Key_Minus);
    QTest::keyClick(list->Grid(), Qt::Key_Period);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_EQ(list->Grid()->RowCount(), rows);
}

TEST_F(SectionWindowTest, AnotherDesksConversationsAndReadingsArriveWithinTwoTicks) {
    WindowDesk& daniel = Desk(kDaniel);
    Workstation& ana = Add(kAna);
    TKovraSecaoConversasForm* window = OpenActive(daniel);
    // Ana has no window here, so her section is opened by hand before NewOf writes through her
    // message table.
    ana.OpenSection(ana.Messages());
    TGradeVT* grid = window->ListFrame(0)->Grid();
    ASSERT_EQ(grid->RowCount(), 1);
    // The selection stays on the payroll while a new row arrives above it.
    grid->SelectRow(0);
    const std::string payroll = window->Manager(0)->SelectedKey();
    ASSERT_FALSE(payroll.empty());
    const tRegKovraConversa created = NewOf(ana, 1, 1000, 2);
    // qWaitFor keeps the event loop running, which lets the window's timer fire. The limit is two
    // refresh periods plus half a second for the work itself.
    EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->RowCount() == 2; },
                                2 * TKovraSecaoConversasForm::kRefreshMs + 500));
    EXPECT_EQ(window->Manager(0)->SelectedKey(), payroll);
    // The grid shows the records from last to first, so the record index is the mirror of the
    // display row. With two rows and the payroll pushed down to display row 1, the focused record
    // must be 2 - 1 - 1 = 0. This ties the grid's focus to the selected key, not just to a row
    // number that the new arrival has shifted.
    EXPECT_EQ(grid->Model().RecordIndexOfRow(grid->FocusedRow()),
              window->Manager(0)->View().View().Count() - 1 -
                  window->Manager(0)->View().DisplayRowOfKey(payroll));
    // A conversation in Fiscal never shows for Daniel.
    NewOf(ana, 2, 1001, 3);
    // There is no event to wait for when a row must not appear, so the test lets two full refresh
    // periods pass and then counts.
    QTest::qWait(2 * TKovraSecaoConversasForm::kRefreshMs + 200);
    EXPECT_EQ(grid->RowCount(), 2);
    // DisplayRowOfKey gives -1 for a key that is not in the list, so any row from 0 up means the
    // first conversation is still there.
    EXPECT_GE(window->Manager(0)->View().DisplayRowOfKey(created.Key), 0);
}

TEST_F(SectionWindowTest, DeletionAsksAndTheRowGoes) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(0);
    const int before = list->Grid()->RowCount();
    const tRegKovraConversa created = NewOf(ana.station, 1, 1000, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Grid()->RowCount() == before + 1; }, 5000));
    list->SelectKey(created.Key);
    // The answer has to be queued before the key is sent, because the question is asked while
    // keyClick is still running.
    messages.QueueAnswer(false);
    QTest::keyClick(list->Grid(), Qt::Key_Period);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Confirma Exclus\xE3o ?"});
    EXPECT_EQ(list->Grid()->RowCount(), before + 1);
    // Texts() is compared as a whole, so the first question is cleared; otherwise the second check
    // would find two.
    messages.Clear();
    messages.QueueAnswer(true);
    Child<QPushButton>(list, "delete")->click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Confirma Exclus\xE3o ?"});
    // No wait comes before this check: the row has to go with the deletion itself, not with a
    // later refresh.
    EXPECT_EQ(list->Grid()->RowCount(), before);
    EXPECT_EQ(list->Manager().View().DisplayRowOfKey(created.Key), -1);
}

TEST_F(SectionWindowTest, ArchivingAsksShowsItsProgressAndTheArchiveListsIt) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(0);
    const int before = list->Grid()->RowCount();
    // Ana's payroll conversation, which has messages.
    tRegKovraConversa created;
    // RowAt returns false past the last row, which ends the search when no key matches. The
    // assertion after the loop is therefore needed before the key is used.
    for (int32_t i = 0; list->Manager().View().RowAt(i, created); ++i) {
        if (created.Key.starts_with("$CNV$_001000_000001_20250500_USRCTB00001_")) break;
    }
    ASSERT_TRUE(created.Key.starts_with("$CNV$_001000_000001_"));
    list->SelectKey(created.Key);
    messages.QueueAnswer(true);
    Child<QPushButton>(list, "archive")->click();
    EXPECT_TRUE(messages.Contains('C', "Confirma Arquivamento ?")) << messages.Texts().front();
    // As with deletion, the row must be gone as soon as the click returns.
    EXPECT_EQ(list->Grid()->RowCount(), before - 1);

    // The archived window of "Mensagens" lists it, without unread counts and
    // with only "&Mensagens", "P&rocurar" and the filters.
    host.reset();
    // Resetting the host destroyed the active window along with it, so window and list must not be
    // used from here on. The new host owns the archive window in the same way, while the desk and
    // its context live on in the fixture.
    host = std::make_unique<QWidget>();
    auto* archive = new TKovraSecaoConversasArquivadasForm(ana.context, 0, host.get());
    host->show();
    ASSERT_TRUE(QTest::qWaitFor([archive] { return archive->Loaded(); }, kLoadWaitMs));
    EXPECT_EQ(archive->ErrorText(), "");
    EXPECT_EQ(Child<QLabel>(archive, "title")->text(), "Mensagens  ( Registros Arquivados )");
    tBlocoRegKovraConversaFrame* archived = archive->ListFrame();
    ASSERT_NE(archived, nullptr);
    EXPECT_GE(archived->Manager().View().DisplayRowOfKey(created.Key), 0);
    for (const char* hidden : {"include", "delete", "changeSubject", "archive", "unread"})
        EXPECT_TRUE(Child<QWidget>(archived, hidden)->isHidden()) << hidden;
    for (const char* shown : {"messages", "search", "currentCompany"})
        EXPECT_FALSE(Child<QWidget>(archived, shown)->isHidden()) << shown;
    // The active list shows "Não Lida" with a count; here the caption is a plain plural.
    EXPECT_EQ(HeaderText(archived->Grid(), 2), ToQString("N\xE3o Lidas"));
}

TEST_F(SectionWindowTest, ATableThatCannotBeOpenedEndsTheLoadWithItsText) {
    WindowDesk& daniel = Desk(kDaniel);
    // The desk connects first and is then cut off, so the failure happens while the window loads.
    // Loaded() must turn true all the same, since OpenActive expects it.
    daniel.station.client.Deactivate();
    TKovraSecaoConversasForm* window = OpenActive(daniel);
    EXPECT_EQ(window->ErrorText(), "Tabela : Usu\xE1rios : N\xE3o Conectada.");
    EXPECT_EQ(Child<QStackedWidget>(window, "panels")->currentWidget()->objectName(), "errorPanel");
    EXPECT_EQ(Child<TFrameAvisosDiversos>(window, "errorPanel")->Text(),
              ToQString("Tabela : Usu\xE1rios : N\xE3o Conectada."));
    EXPECT_FALSE(Child<QToolButton>(window, "sectionButton0")->isEnabled());
    // A window whose load failed must not start refreshing.
    EXPECT_FALSE(window->Timer().isActive());
}

TEST_F(SectionWindowTest, HeadersSortTheListAndTheLastUpdateShowsNewestFirst) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    tBlocoRegKovraConversaFrame* list = window->ListFrame(0);
    TGradeVT* grid = list->Grid();
    ASSERT_GE(grid->RowCount(), 2);
    auto column = [grid](int row, int column) { return grid->Model().ColumnText(row, column); };
    // Newest first: the dates of the rows go down (compared as yyyy/mm/dd).
    auto sortable = [](const std::string& date) {
        // Turns dd/mm/yyyy plus a tail into yyyymmdd plus the same tail, so that text order is
        // time order: "05/03/2025 14:30" becomes "20250305 14:30". The text needs at least 10
        // characters, or substr throws.
        return date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2) + date.substr(10);
    };
    EXPECT_GE(sortable(column(0, kColumnLastUpdate)), sortable(column(1, kColumnLastUpdate)));
    // "Assunto": lowest code on top; "Mensagens" does not sort.
    grid->horizontalHeader()->sectionClicked(kColumnSubject);
    EXPECT_EQ(list->Manager().View().SortMode(), kSortSubjectCode);
    // stoi reads the leading digits and stops at the first other character, so the codes are
    // compared as numbers: 4 comes before 1000, which text order would reverse.
    EXPECT_LE(std::stoi(column(0, kColumnSubject)), std::stoi(column(1, kColumnSubject)));
    grid->horizontalHeader()->sectionClicked(kColumnMessages);
    EXPECT_EQ(list->Manager().View().SortMode(), kSortSubjectCode);
    // A rebuild keeps the order chosen.
    list->Manager().Rebuild();
    EXPECT_EQ(list->Manager().View().SortMode(), kSortSubjectCode);
    EXPECT_LE(std::stoi(column(0, kColumnSubject)), std::stoi(column(1, kColumnSubject)));
}

TEST_F(SectionWindowTest, EnterAndADoubleClickOpenTheSelectedConversation) {
    WindowDesk& daniel = Desk(kDaniel);
    std::vector<std::pair<std::string, int32_t>> opened;
    daniel.context.OpenConversation = [&opened](SectionManager&, const tRegKovraConversa& row,
                                                int32_t message) {
        opened.emplace_back(row.Key, message);
    };
    TKovraSecaoConversasForm* window = OpenActive(daniel);
    TGradeVT* grid = window->ListFrame(0)->Grid();
    grid->SelectRow(0);
    const std::string key = window->Manager(0)->SelectedKey();
    QTest::keyClick(grid, Qt::Key_Return);
    // visualRect gives viewport coordinates, so the double click goes to the viewport, while the
    // key above goes to the grid itself.
    const QRect cell = grid->visualRect(grid->model()->index(0, 3));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Exactly one opening for each gesture, both with message 0; the single click contained in a
    // double click must not add another.
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int32_t>>{{key, 0}, {key, 0}}));
}

TEST(ProgressWindow, ClosingIsRefusedWhileItWorks) {
    TDialogoDemoForm progress;
    progress.Open("Arquivamento");
    progress.AddLine("Copiando Arquivo ( 1 / 3 )");
    // close() is QWidget's and returns false when the form ignores the close event. Close() with a
    // capital is the form's own way to end the work, and after it an ordinary close is accepted
    // again.
    EXPECT_FALSE(progress.close());
    EXPECT_TRUE(progress.isVisible());
    // Each added line is preceded by a line break and indented by two blanks, so even the first
    // one starts with a break.
    EXPECT_EQ(progress.Text(), "\n  Copiando Arquivo ( 1 / 3 )");
    progress.Close();
    EXPECT_FALSE(progress.isVisible());
    progress.show();
    EXPECT_TRUE(progress.close());
}

}  // namespace
}  // namespace kovra::testing_support

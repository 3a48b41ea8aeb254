// The wide search of a section list: stopped after the first conversation,
// it keeps only what that one matched, and the results tell where.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "messaging/ui/wide_search_form.h"
#include "tests/messaging_ui/section_window_fixture.h"

namespace kovra::testing_support {
namespace {

// Runs the wide search form on the active section's view and checks both the form and the block of
// found messages it fills. The click on "ok" carries out the search before it returns, so the
// checks follow without waiting. The first test passes the filled block on to the results form,
// which must show the same messages; the second checks that an empty result leaves the form ready
// for use.
class WideSearchTest : public SectionWindowTest {};

TEST_F(WideSearchTest, AStoppedSearchKeepsTheConversationsAlreadySearched) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    SectionManager& list = *window->Manager(0);
    // With a single conversation, a stopped search could not be told from a complete one.
    ASSERT_GE(list.View().RowCount(), 2);

    tBlocoRegKovraMensagensEncontradas found(&ana.users);
    TKovraProcuraForm search(found, list.View().View());
    auto* bar = search.findChild<QProgressBar*>("progressBar");
    auto* cancel = search.findChild<QPushButton*>("cancel");
    // Every message carries its author's key: each conversation matches.
    search.findChild<QLineEdit*>("searchText")->setText("usrctb");
    // The signal is delivered directly, in the middle of the search, so the cancel click lands
    // while it is still running.
    QObject::connect(bar, &QProgressBar::valueChanged, cancel, [cancel](int value) {
        if (value == 1) cancel->click();
    });
    search.show();
    search.findChild<QPushButton*>("ok")->click();
    EXPECT_FALSE(search.Searching());
    // Stopping with something found counts as accepted, not as a cancelled dialog.
    EXPECT_EQ(search.result(), QDialog::Accepted);
    ASSERT_NE(found.Conversations(), nullptr);
    EXPECT_EQ(found.Conversations()->Count(), 1);
    EXPECT_GT(found.Count(), 0);
    EXPECT_EQ(TKovraProcuraForm::LastText(), "usrctb");
    // "1 Mensagem Encontrada.", "2 Mensagens Encontradas.", ...
    const QString label = search.findChild<QLabel*>("result")->text();
    // The number of matches is left open, so both singular and plural pass. "Nenhuma Mensagem
    // Encontrada." has the singular ending too, which is why the count is checked separately
    // above.
    EXPECT_TRUE(label.endsWith(" Mensagem Encontrada.") ||
                label.endsWith(" Mensagens Encontradas."))
        << label.toStdString();

    TKovraResultadoProcuraForm results(found);
    EXPECT_EQ(results.windowTitle(), "Resultado da Procura");
    EXPECT_EQ(results.Grid()->RowCount(), found.Count());
    ASSERT_NE(results.Selected(), nullptr);
    EXPECT_EQ(results.Selected()->ConversationIndex, 0);
    // The text was typed in lower case and the details hold it in capitals: the search ignores
    // case.
    EXPECT_TRUE(results.DetailsText().contains("USRCTB")) << results.DetailsText().toStdString();
}

TEST_F(WideSearchTest, NothingFoundLeavesTheWindowOpenForAnotherTry) {
    WindowDesk& ana = Desk(kAna);
    TKovraSecaoConversasForm* window = OpenActive(ana);
    tBlocoRegKovraMensagensEncontradas found(&ana.users);
    TKovraProcuraForm search(found, window->Manager(0)->View().View());
    search.show();
    search.findChild<QLineEdit*>("searchText")->setText("zzz nada disso zzz");
    search.findChild<QPushButton*>("ok")->click();
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(search.findChild<QLabel*>("result")->text(),
              ToQString("Nenhuma Mensagem Encontrada."));
    EXPECT_TRUE(search.findChild<QPushButton*>("ok")->isEnabled());
    EXPECT_TRUE(search.findChild<QLineEdit*>("searchText")->isEnabled());
}

}  // namespace
}  // namespace kovra::testing_support

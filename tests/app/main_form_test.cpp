// The main window against a real data server: the start-up checks of the
// server, the login opened by itself once the handles exist, the header, the
// gate's messages, and what a disconnection does to the logged-in user.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/companies_frame.h"
#include "app/kovra_windows.h"
#include "tests/app/kovra_window.h"

namespace kovra::testing_support {
namespace {

// Takes the main window through its connection states: start-up and server checks, the login that
// follows them, the header, disconnection and section windows. Showing the window starts the
// connection, so scripts are queued before show() or before the button that connects again.
// HandlesAllocated tells whether the server passed the checks; a refused server gives an error
// message, is disconnected and gets no login. The last test puts the real section windows behind
// the menu.
const char* const kNotConnected = "Conex\xE3o com servidor de dados n\xE3o estabelecida.";
const char* const kNoUser = "Usu\xE1rio ainda n\xE3o Logado.";

// Gives null when no label has that name, and the tests use the result at once, so the name must
// match the object name exactly.
QLabel* Caption(TMainForm& window, const char* name) {
    return window.findChild<QLabel*>(name);
}

TEST_F(KovraWindowTest, StartConnectsChecksTheServerAndOpensTheLoginByItself) {
    Start();
    ScriptLogin("1", "ana123");
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);
    EXPECT_TRUE(window->HandlesAllocated());
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
    // Escape confirmed the preselected (first) company.
    EXPECT_EQ(program->User().CurrentCompany.Code, program->User().Companies.Entry(0).Code);
    QLabel* userCaption = Caption(*window, "UsuarioLogado");
    QLabel* companyCaption = Caption(*window, "EmpresaAtual");
    EXPECT_EQ(userCaption->text(), "1 - ANA PAULA FERREIRA");
    EXPECT_TRUE(companyCaption->text().startsWith(
        QString::number(program->User().CurrentCompany.Code) + ";  "));
    // The caption has at least two lines, the first beginning with the company's code, a semicolon
    // and two spaces.
    EXPECT_TRUE(companyCaption->text().contains('\n'));
    EXPECT_FALSE(userCaption->isHidden());
    // The button names what a press will do, not the present state.
    EXPECT_EQ(window->findChild<QPushButton*>("BotaoConexao")->text(), "&Desconectar");
    const QString status = window->findChild<QPlainTextEdit*>("StatusConexao")->toPlainText();
    EXPECT_TRUE(status.startsWith("Servidor : 127.0.0.1   KOVRA SERVIDOR DE DADOS OFICINA"));
    EXPECT_TRUE(status.contains("Cliente Ativo"));
    EXPECT_TRUE(status.contains("Pasta Inicial : "));
}

TEST_F(KovraWindowTest, AServerWithAnotherNameIsRefusedAndANewConnectionChecksAgain) {
    Start("kovra servidor de dados oficina");  // differs in letter case only
    window->show();
    const std::string refusal = "Servidor de Dados (KOVRA SERVIDOR DE DADOS OFICINA) incorreto.";
    QTRY_VERIFY_WITH_TIMEOUT(messages.Contains('E', refusal), kWaitMs);
    // The refusal also ends the connection, which is why the button offers to connect again and
    // the next press starts a new attempt.
    QTRY_VERIFY_WITH_TIMEOUT(!program->Client().IsActive(), kWaitMs);
    EXPECT_TRUE(messages.Entries().front().Highlight);
    EXPECT_FALSE(window->HandlesAllocated());
    EXPECT_EQ(window->findChild<QPushButton*>("BotaoConexao")->text(), "&Conectar");
    // Without clearing, the first refusal would satisfy the wait below before the second check had
    // run.
    messages.Clear();
    window->ConnectionButton();
    QTRY_VERIFY_WITH_TIMEOUT(messages.Contains('E', refusal), kWaitMs);
    EXPECT_EQ(Modal<QDialog>(), nullptr);  // no login
}

class OldServerTest : public KovraWindowTest {
  protected:
    // Just below the minimum of 20200416.00: the part before the dot decides, so .99 against .00
    // does not help.
    OldServerTest() : KovraWindowTest({true, {"SERVER_VERSION=20200415.99"}}) {}
};

TEST_F(OldServerTest, AnOlderServerIsRefusedWithBothVersions) {
    Start();
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(
        messages.Contains('E',
                          "Vers\xE3o do Servidor de Dados (20200415.99) deve ser igual ou "
                          "superior a 20200416.00"),
        kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!program->Client().IsActive(), kWaitMs);
    EXPECT_FALSE(window->HandlesAllocated());
}

TEST_F(KovraWindowTest, TheGateRefusesWithoutConnectionAndWithoutUser) {
    Start();
    // Not shown: not connected yet.
    window->Login();
    window->SelectCompany();
    // One error for each call, and no dialog opens. A missing connection is an error (E), a
    // missing user only information (I).
    EXPECT_EQ(messages.KindsAndTexts(),
              (std::vector<std::string>{std::string("E:") + kNotConnected,
                                        std::string("E:") + kNotConnected}));
    messages.Clear();
    ScriptCancelLogin();
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(
        user.Done() && window->HandlesAllocated() && Modal<QDialog>() == nullptr, kWaitMs);
    // F9 before any login; the section actions likewise.
    int opened = 0;
    // Counts instead of opening windows, so the test sees whether a click got past the gate.
    window->OpenSection = [&](TMainForm&, int) { ++opened; };
    QTest::keyClick(window.get(), Qt::Key_F9);
    QTRY_VERIFY_WITH_TIMEOUT(messages.Contains('I', kNoUser), kWaitMs);
    window->findChild<QPushButton*>("Coluna_Comunica\u00E7\u00F5es Ativas")->click();
    // One message for F9 and one for the column button.
    EXPECT_EQ(messages.Entries().size(), 2u);
    EXPECT_EQ(opened, 0);
    // F8 at that point opens the login.
    ScriptLogin("4", "daniel123");
    QTest::keyClick(window.get(), Qt::Key_F8);
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);
    window->findChild<QPushButton*>("Coluna_Comunica\u00E7\u00F5es Ativas")->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(KovraWindowTest, DisconnectingLogsOutButADropKeepsTheHeader) {
    Start();
    ScriptLogin("1", "ana123");
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);
    window->ConnectionProperties();  // does nothing while connected
    EXPECT_EQ(Modal<QDialog>(), nullptr);
    window->findChild<QPushButton*>("BotaoConexao")->click();
    // Checked without waiting: a disconnection asked for by the user logs him out before the click
    // returns.
    EXPECT_FALSE(LoggedIn());
    EXPECT_FALSE(window->HandlesAllocated());
    EXPECT_TRUE(Caption(*window, "UsuarioLogado")->isHidden());
    EXPECT_TRUE(Caption(*window, "EmpresaAtual")->isHidden());

    // Connect again: the checks run again and the login opens.
    ScriptLogin("1", "ana123");
    window->ConnectionButton();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);
    server.Stop();
    // The client notices a stopped server only after a while. Unlike the button, this drop leaves
    // the user and the header as they were and changes the button's text.
    QTRY_VERIFY_WITH_TIMEOUT(!program->Client().IsActive(), kWaitMs);
    EXPECT_TRUE(LoggedIn());
    EXPECT_FALSE(Caption(*window, "UsuarioLogado")->isHidden());
    EXPECT_EQ(Caption(*window, "UsuarioLogado")->text(), "1 - ANA PAULA FERREIRA");
    EXPECT_EQ(window->findChild<QPushButton*>("BotaoConexao")->text(), "&Conectar");
}

TEST_F(KovraWindowTest, ASectionWindowFillsTheClientAreaUntilBack) {
    Start();
    ScriptLogin("1", "ana123");
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);
    QPointer<QWidget> section = new QWidget;
    // The main window takes ownership here; the QPointer shows when the widget is destroyed.
    window->ShowSectionWindow(section);
    EXPECT_EQ(window->CurrentSectionWindow(), section.data());
    QWidget* panel = window->findChild<QWidget*>("PainelPrincipal");
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(window->findChild<QWidget*>("LoginButton")->isEnabled());
    window->Back();
    // Not waited for: Back has destroyed the section window by the time it returns.
    EXPECT_TRUE(section.isNull());
    EXPECT_EQ(window->CurrentSectionWindow(), nullptr);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(window->findChild<QWidget*>("LoginButton")->isEnabled());
    // The column: into "Arquivadas" and back up.
    QLabel* title = Caption(*window, "TituloMenu");
    EXPECT_EQ(title->text(), "Menu");
    window->findChild<QPushButton*>("Coluna_Arquivadas")->click();
    QTRY_COMPARE(title->text(), QString("Menu / Arquivadas"));
    // Back undoes one level per call: a section window first, then the submenu, then "Menu"
    // itself, which leaves an empty title and a column with a "Menu" button.
    window->Back();
    EXPECT_EQ(title->text(), "Menu");
    window->Back();
    EXPECT_EQ(title->text(), "");
    EXPECT_NE(window->findChild<QPushButton*>("Coluna_Menu"), nullptr);
}

}  // namespace
}  // namespace kovra::testing_support

namespace kovra::testing_support {
namespace {

// The menu reaches the real windows: the active sections (asked again, the
// same window stays), an archive, and the current company's library.
TEST_F(KovraWindowTest, TheMenuOpensTheSectionWindowsAndTheLibrary) {
    Start();
    // Has to live until the end of the test, since the menu clicks below open their windows
    // through it.
    KovraWindows windows(*window, *program);
    ScriptLogin("1", "ana123");
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);

    window->findChild<QPushButton*>("Coluna_Comunica\u00E7\u00F5es Ativas")->click();
    QPointer<QWidget> active = window->CurrentSectionWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->objectName(), "TKovraSecaoConversasForm");
    // The menu is hidden behind the section window, so the second ask goes straight to the
    // handler. A replacement window would show as a different pointer.
    window->OpenSection(*window, TMainForm::kActiveSections);
    EXPECT_EQ(window->CurrentSectionWindow(), active.data()) << "one window, kept";
    window->Back();
    EXPECT_TRUE(active.isNull());

    window->findChild<QPushButton*>("Coluna_Arquivadas")->click();
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QPushButton*>("Coluna_Mensagens Arquivadas"),
                             kWaitMs);
    window->findChild<QPushButton*>("Coluna_Mensagens Arquivadas")->click();
    ASSERT_NE(window->CurrentSectionWindow(), nullptr);
    EXPECT_EQ(window->CurrentSectionWindow()->objectName(), "TKovraSecaoConversasArquivadasForm");
    // The first Back closes the archive window, the second leaves "Arquivadas" for the column that
    // holds the library button.
    window->Back();
    window->Back();

    bool libraryShown = false;
    // Accepts whatever dialog opens and notes its name, so a wrong one is still closed and fails
    // the test below instead of blocking it. It is queued before the click because the library is
    // modal.
    user.Then([] { return Modal<QDialog>() != nullptr; },
              [&libraryShown] {
                  QDialog* library = Modal<QDialog>();
                  libraryShown = library->objectName() == "TBibliotecaArquivosForm";
                  library->reject();
              });
    window->findChild<QPushButton*>("Coluna_Biblioteca de Arquivos")->click();
    QTRY_VERIFY_WITH_TIMEOUT(user.Done(), kWaitMs);
    EXPECT_TRUE(libraryShown);
    EXPECT_TRUE(messages.Entries().empty());
}

}  // namespace
}  // namespace kovra::testing_support

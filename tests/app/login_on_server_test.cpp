// The login window against an office server that checks logins itself
// (CHECK_ACCESS=1, announced in the installation file): the typed values go
// to the server, its validation lines are shown in the window's error box,
// and the companies come only after it accepted, each user's own.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/companies_frame.h"
#include "app/kovra_windows.h"
#include "app/login_flow.h"
#include "tests/app/kovra_window.h"

namespace kovra::testing_support {
namespace {

class LoginOnServerTest : public KovraWindowTest {
  protected:
    static constexpr qint64 kTrySpacingMs = 200;

    LoginOnServerTest()
        : KovraWindowTest(DataServerProcess::Options{
              .Demo = true, .ExtraSettings = {"CHECK_ACCESS=1", "LOGIN_DELAY_MS=1"}}) {
        installationLines = "CHECK_ACCESS=1\n";
    }

    // Each try a moment after the last: the server makes a try after a
    // failure wait (LOGIN_DELAY_MS, doubling), which is not what is tested here.
    void Type(const QString& number, const QString& password) {
        user.Then(
            [this] {
                return LoginAt("PainelUsuario") != nullptr &&
                       (!lastTry_.isValid() || lastTry_.elapsed() > kTrySpacingMs);
            },
            [this, number, password] {
                TKovraUsuarioLogInForm* form = LoginAt("PainelUsuario");
                form->UserPanel()->Number()->setText(number);
                form->UserPanel()->Password()->setText(password);
                lastTry_.start();
                form->SelectButton()->click();
            });
    }

    // Started and connected; the login the window opens by itself is run by
    // the steps scripted before.
    void StartAndWait() {
        Start();
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(user.Done() && Modal<QDialog>() == nullptr, kWaitMs);
    }

    std::vector<int32_t> CompanyCodes() const {
        std::vector<int32_t> codes;
        const tBlocoRegKovraEmpresa& list = program->User().Companies;
        for (int32_t i = 0; i < list.Count(); ++i)
            codes.push_back(list.Entry(i).Code);
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    QElapsedTimer lastTry_;
};

TEST_F(LoginOnServerTest, AWrongPasswordIsRefusedByTheServerAndTheRightOneLogsIn) {
    Type("4", "daniel12");
    Type("4", "daniel123");
    user.Then([] { return LoginAt("PainelEmpresas") != nullptr; },
              [] { QTest::keyClick(Modal<QDialog>(), Qt::Key_Escape); });
    StartAndWait();
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"E:Senha incorreta.\r"});
    ASSERT_TRUE(LoggedIn());
    EXPECT_EQ(program->User().User.Key, "USRCTB00004");
    EXPECT_EQ(CompanyCodes(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_GE(program->User().Companies.IndexOfCode(program->User().CurrentCompany.Code), 0);
}

TEST_F(LoginOnServerTest, EachRefusalOfTheServerIsShownAndTheDialogStaysOnTheUser) {
    // Each error box holds the line (with others the validation adds).
    struct Case {
        QString number, password;
        std::string line;
    } cases[] = {
        {"", "x", "Usu\xE1rio n\xE3o Informado.\r"},
        {"99", "x", "Usu\xE1rio n\xE3o encontrado.\r"},
        {"1", "errada", "Senha incorreta.\r"},
        {"1", "", "Senha n\xE3o informada.\r"},
        {"6", "fabio123", "Usu\xE1rio n\xE3o encontrado.\r"},
        {"3", "carla123", "Usu\xE1rio n\xE3o Habilitado a Acessar o Sistema de Mensagens.\r"},
    };
    for (const Case& c : cases)
        Type(c.number, c.password);
    user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
              [] { Modal<TKovraUsuarioLogInForm>()->CancelButton()->click(); });
    StartAndWait();
    const std::vector<std::string> shown = messages.KindsAndTexts();
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].starts_with("E:")) << shown[i];
        EXPECT_NE(shown[i].find(cases[i].line), std::string::npos) << i << ": " << shown[i];
    }
    EXPECT_FALSE(LoggedIn());
}

TEST_F(LoginOnServerTest, ALaterLoginOfAnotherUserListsHisCompaniesNotThePreviousOnes) {
    Type("4", "daniel123");
    user.Then([] { return LoginAt("PainelEmpresas") != nullptr; },
              [] { QTest::keyClick(Modal<QDialog>(), Qt::Key_Escape); });
    StartAndWait();
    ASSERT_TRUE(LoggedIn());
    EXPECT_EQ(CompanyCodes(), (std::vector<int32_t>{1, 2, 3, 4}));

    ScriptLogin("5", "elisa123");
    window->Login();
    ASSERT_TRUE(LoggedIn());
    EXPECT_EQ(CompanyCodes(), (std::vector<int32_t>{1, 5, 9}));

    ScriptLogin("2", "bruno123");
    window->Login();
    ASSERT_TRUE(LoggedIn());
    EXPECT_EQ(CompanyCodes().size(), 11u);
    EXPECT_TRUE(messages.KindsAndTexts().empty());
}

TEST_F(LoginOnServerTest, TheNameIsNotLookedUpBeforeTheLogin) {
    QString name = "unset";
    user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
              [&] {
                  TFrameKovraUsuarioLogInUsuario* panel = LoginAt("PainelUsuario")->UserPanel();
                  panel->Number()->setFocus();
                  panel->Number()->setText("2");
                  panel->Password()->setFocus();
                  QApplication::processEvents();
                  name = panel->Name()->text();
                  Modal<TKovraUsuarioLogInForm>()->CancelButton()->click();
              });
    StartAndWait();
    EXPECT_EQ(name, "");
    // Nothing was asked of the server before the login, so nothing was refused.
    EXPECT_TRUE(messages.KindsAndTexts().empty());
}

// The windows' own flows as such a server answers Daniel: the sections, an
// archive and his company's library open without a refusal shown.
TEST_F(LoginOnServerTest, TheWindowsWorkForALoggedInUser) {
    Type("4", "daniel123");
    user.Then([] { return LoginAt("PainelEmpresas") != nullptr; },
              [] { QTest::keyClick(Modal<QDialog>(), Qt::Key_Escape); });
    Start();
    KovraWindows windows(*window, *program);
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);

    window->findChild<QPushButton*>("Coluna_Comunica\u00E7\u00F5es Ativas")->click();
    ASSERT_NE(window->CurrentSectionWindow(), nullptr);
    window->Back();
    window->findChild<QPushButton*>("Coluna_Arquivadas")->click();
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QPushButton*>("Coluna_Mensagens Arquivadas"),
                             kWaitMs);
    window->findChild<QPushButton*>("Coluna_Mensagens Arquivadas")->click();
    ASSERT_NE(window->CurrentSectionWindow(), nullptr);
    window->Back();
    window->Back();

    bool libraryShown = false;
    user.Then([] { return Modal<QDialog>() != nullptr; },
              [&libraryShown] {
                  QDialog* library = Modal<QDialog>();
                  libraryShown = library->objectName() == "TBibliotecaArquivosForm";
                  library->reject();
              });
    window->findChild<QPushButton*>("Coluna_Biblioteca de Arquivos")->click();
    QTRY_VERIFY_WITH_TIMEOUT(user.Done(), kWaitMs);
    EXPECT_TRUE(libraryShown);
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kovra::testing_support

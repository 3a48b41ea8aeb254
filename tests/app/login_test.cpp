// The login window, the company selection and the picker against the demo
// office: validation lines in one box, the number lookup, the office's access
// modes, Escape confirming, cancel leaving nobody logged in.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <fstream>

#include "app/companies_frame.h"
#include "app/login_flow.h"
#include "tests/app/kovra_window.h"
#include "uikit/grade_vt.h"

namespace kovra::testing_support {
namespace {

// Drives the modal login dialog, its company step and the two company windows through a running
// program and a real server. StartIdle first gets the login that opens by itself out of the way,
// so each test begins connected with nobody logged in. A test then queues what the user will do,
// as pairs of a condition to wait for and an action, and only afterwards calls Login or
// PickCompany, because the dialog is worked while that call runs and the checks follow it
// directly. Results are read from program->User(), the header labels and the recorded messages.
class LoginTest : public KovraWindowTest {
  protected:
    // Started, connected, and the first login (opened by itself) cancelled.
    void StartIdle() {
        Start();
        ScriptCancelLogin();
        window->show();
        // The cancel has run, the start-up checks have passed and the dialog is really gone.
        // Without the last condition a test's first queued step could meet the dialog that is just
        // closing.
        QTRY_VERIFY_WITH_TIMEOUT(
            user.Done() && window->HandlesAllocated() && Modal<QDialog>() == nullptr, kWaitMs);
        messages.Clear();
    }

    // The office's access mode, as the access settings file on the server says.
    void SetAccessMode(int mode) {
        // The settings file is found by name anywhere below the office folder and replaced whole
        // by one line, so mode 0 leaves just "AD=0" and a line end. Binary mode keeps that line
        // end as written on every platform.
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(server.OfficeDir())) {
            if (entry.path().filename() == "NYGSR") {
                std::ofstream(entry.path(), std::ios::binary) << "AD=" << mode << "\r\n";
                return;
            }
        }
        // FAIL leaves this helper only; the calling test is marked as failed but runs on.
        FAIL() << "no access settings in the demo office";
    }

    std::vector<int32_t> CompanyCodes() const {
        std::vector<int32_t> codes;
        const tBlocoRegKovraEmpresa& list = program->User().Companies;
        for (int32_t i = 0; i < list.Count(); ++i)
            codes.push_back(list.Entry(i).Code);
        // Sorted so that a test can compare with a literal such as {1, 2, 3, 4}, whatever order
        // the program lists the companies in.
        std::sort(codes.begin(), codes.end());
        return codes;
    }
};

TEST_F(LoginTest, EachRefusalShowsItsLinesAndTheDialogStaysOnTheUser) {
    StartIdle();
    struct Case {
        QString number, password;
        std::string lines;
    } cases[] = {
        {"", "x", "Usu\xE1rio n\xE3o Informado.\r"},
        {"99", "x", "Usu\xE1rio n\xE3o encontrado.\r"},
        {"1", "errada", "Senha incorreta.\r"},
        {"1", "", "Senha n\xE3o informada.\r"},
        {"6", "fabio123", "Usu\xE1rio n\xE3o encontrado.\r"},
    };
    // One dialog takes all the refusals: after each it is still on the user panel, which meets the
    // condition of the next step. The actions run long after this loop, so c must refer to an
    // element of cases, which lives until the test ends; a copy made per turn would be gone by
    // then.
    for (const Case& c : cases) {
        user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
                  [&] {
                      TKovraUsuarioLogInForm* form = LoginAt("PainelUsuario");
                      form->UserPanel()->Number()->setText(c.number);
                      form->UserPanel()->Password()->setText(c.password);
                      form->SelectButton()->click();
                  });
    }
    // Carla may not use the messages: her lines, then a cancel.
    user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
              [] {
                  TKovraUsuarioLogInForm* form = LoginAt("PainelUsuario");
                  form->UserPanel()->Number()->setText("3");
                  form->UserPanel()->Password()->setText("carla123");
                  form->SelectButton()->click();
              });
    ScriptCancelLogin();
    window->Login();
    ASSERT_TRUE(user.Done());
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back("E:" + c.lines);
    std::vector<std::string> shown = messages.KindsAndTexts();
    // Five refusals from the table and one for the user without access make six boxes, so a
    // refusal split over two boxes fails here. The last one is checked for its kind only.
    ASSERT_EQ(shown.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end() - 1), expected);
    EXPECT_TRUE(shown.back().starts_with("E:")) << shown.back();
    EXPECT_FALSE(LoggedIn());
}

TEST_F(LoginTest, TheNameShowsWhenTheNumberIsLeft) {
    StartIdle();
    QString found, missing, zero;
    user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
              [&] {
                  TFrameKovraUsuarioLogInUsuario* panel = LoginAt("PainelUsuario")->UserPanel();
                  // The lookup follows the number field losing the focus, so the focus has to be
                  // in it before the text is set and move away after. Events are processed before
                  // the name is read.
                  auto leave = [panel](const QString& number) {
                      panel->Number()->setFocus();
                      panel->Number()->setText(number);
                      panel->Password()->setFocus();
                      QApplication::processEvents();
                      return panel->Name()->text();
                  };
                  found = leave("2");
                  missing = leave("77");
                  // Zero counts as no number: the "not found" text left by 77 is cleared instead
                  // of shown again.
                  zero = leave("0");
                  Modal<TKovraUsuarioLogInForm>()->CancelButton()->click();
              });
    window->Login();
    EXPECT_EQ(found, " BRUNO CARVALHO");
    EXPECT_EQ(missing, QString::fromUtf8(" * N\u00E3o Encontrado *"));
    EXPECT_EQ(zero, "");
}

TEST_F(LoginTest, AccessModeOneListsTheUsersCompaniesAndModeZeroListsAll) {
    StartIdle();
    ScriptLogin("4", "daniel123");
    window->Login();
    ASSERT_TRUE(LoggedIn());
    EXPECT_EQ(CompanyCodes(), (std::vector<int32_t>{1, 2, 3, 4}));

    SetAccessMode(0);
    window->ConnectionButton();  // the access settings are read per connection
    // The press above disconnected. The next one connects and the login then opens by itself, so
    // its script must already be queued.
    ScriptLogin("4", "daniel123");
    window->ConnectionButton();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);
    // The same user had four companies before the mode changed.
    EXPECT_EQ(CompanyCodes().size(), 12u);
}

TEST_F(LoginTest, CancellingALaterLoginLeavesNobodyAndTheCompanyIsRemembered) {
    StartIdle();
    // Elisa picks her second company.
    user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
              [] {
                  TKovraUsuarioLogInForm* form = LoginAt("PainelUsuario");
                  form->UserPanel()->Number()->setText("5");
                  form->UserPanel()->Password()->setText("elisa123");
                  form->SelectButton()->click();
              });
    user.Then([] { return LoginAt("PainelEmpresas") != nullptr; },
              [] {
                  auto* form = Modal<TKovraUsuarioLogInForm>();
                  // On the company step the cancel button turns into the confirm button and the
                  // select button is hidden, so the click below accepts the chosen row. Rows count
                  // from 0, so row 1 is Entry(1).
                  EXPECT_EQ(form->CancelButton()->text(), "Confirmar &Empresa");
                  EXPECT_TRUE(form->SelectButton()->isHidden());
                  form->CompaniesPanel()->Grid()->SelectRow(1);
                  form->CancelButton()->click();
              });
    window->Login();
    ASSERT_TRUE(LoggedIn());
    const tKovraEmpresa second = program->User().Companies.Entry(1);
    EXPECT_EQ(program->User().CurrentCompany, second);

    // Opening a login drops the user who was logged in, so cancelling it does not bring him back.
    ScriptCancelLogin();
    window->Login();
    EXPECT_FALSE(LoggedIn());
    EXPECT_TRUE(window->findChild<QLabel*>("UsuarioLogado")->isHidden());

    // The next login of the same user preselects the remembered company.
    ScriptLogin("5", "elisa123");
    window->Login();
    // No row is picked this time, so getting Entry(1) again shows that the choice outlived the
    // cancelled login.
    EXPECT_EQ(program->User().CurrentCompany, second);
}

TEST_F(LoginTest, AServerThatDropsDuringTheLoginLeavesNobodyLoggedIn) {
    StartIdle();
    user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
              [] {
                  TKovraUsuarioLogInForm* form = LoginAt("PainelUsuario");
                  form->UserPanel()->Number()->setText("1");
                  form->UserPanel()->Password()->setText("ana123");
                  form->SelectButton()->click();
              });
    user.Then([] { return LoginAt("PainelEmpresas") != nullptr; }, [this] { server.Stop(); });
    // Escape on this step normally confirms the company. It has to wait until the client has
    // noticed the drop, or the login could still succeed.
    user.Then([this] { return !program->Client().IsActive(); },
              [] { QTest::keyClick(Modal<QDialog>(), Qt::Key_Escape); });
    window->Login();
    EXPECT_TRUE(user.Done());
    EXPECT_FALSE(LoggedIn());
    EXPECT_EQ(program->User().CurrentCompany, tKovraEmpresa{});
    EXPECT_TRUE(window->findChild<QLabel*>("UsuarioLogado")->isHidden());
    EXPECT_EQ(window->findChild<QPushButton*>("BotaoConexao")->text(), "&Conectar");
}

TEST_F(LoginTest, F9ChangesTheCompanyAndThePickerAnswersACopy) {
    StartIdle();
    ScriptLogin("1", "ana123");
    window->Login();
    ASSERT_TRUE(LoggedIn());
    const tKovraEmpresa third = program->User().Companies.Entry(2);
    user.Then([] { return Modal<TKovraUsuarioSelecionaEmpresaForm>() != nullptr; },
              [] {
                  auto* form = Modal<TKovraUsuarioSelecionaEmpresaForm>();
                  form->CompaniesPanel()->Grid()->SelectRow(2);
                  form->SelectButton()->click();
              });
    // The key goes to the status box, not to the window itself, so F9 must work from a child
    // widget too.
    QTest::keyClick(window->findChild<QWidget*>("StatusConexao"), Qt::Key_F9);
    QTRY_VERIFY_WITH_TIMEOUT(user.Done() && Modal<QDialog>() == nullptr, kWaitMs);
    EXPECT_EQ(program->User().CurrentCompany, third);
    EXPECT_TRUE(window->findChild<QLabel*>("EmpresaAtual")
                    ->text()
                    .startsWith(QString::number(third.Code) + ";  "));

    // The picker: cancel gives all zero, OK without a choice the first row
    // unless a company was asked for.
    user.Then([] { return Modal<TKovraUsuarioLogadoEmpresaConsultaForm>() != nullptr; },
              [] { Modal<TKovraUsuarioLogadoEmpresaConsultaForm>()->CancelButton()->click(); });
    // Code 0 asks for no particular company.
    EXPECT_EQ(PickCompany(*program, program->User(), 0, window.get()), tKovraEmpresa{});
    const tKovraEmpresa fifth = program->User().Companies.Entry(4);
    user.Then([] { return Modal<TKovraUsuarioLogadoEmpresaConsultaForm>() != nullptr; },
              [] { Modal<TKovraUsuarioLogadoEmpresaConsultaForm>()->SelectButton()->click(); });
    EXPECT_EQ(PickCompany(*program, program->User(), fifth.Code, window.get()), fifth);
    // Both picks only returned a company; the current one is still the third, chosen with F9.
    EXPECT_EQ(program->User().CurrentCompany, third);
}

}  // namespace
}  // namespace kovra::testing_support

// The login against a real data server: a login that starts closes every
// window of the user who was logged in, one login runs at a time and the
// connection opens its own login exactly once, and the login's keys.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "app/kovra_windows.h"
#include "messaging/ui/conversation_list_frame.h"
#include "messaging/ui/secao_conversas_form.h"
#include "tests/app/kovra_window.h"
#include "uikit/grade_vt.h"

namespace kovra::testing_support {
namespace {

const char* const kNoUser = "Usu\xE1rio ainda n\xE3o Logado.";
const char* const kActive = "Coluna_Comunica\u00E7\u00F5es Ativas";

// Counts the login dialogs shown.
class LoginCounter : public QObject {
  public:
    LoginCounter() { qApp->installEventFilter(this); }
    ~LoginCounter() override { qApp->removeEventFilter(this); }
    int Shown = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<TKovraUsuarioLogInForm*>(watched)) {
            ++Shown;
        }
        return false;
    }
};

class LoginRulesTest : public KovraWindowTest {
  protected:
    void LogIn(const QString& number, const QString& password) {
        ScriptLogin(number, password);
        QTest::keyClick(window.get(), Qt::Key_F8);
        QTRY_VERIFY_WITH_TIMEOUT(user.Done() && Modal<QDialog>() == nullptr, kWaitMs);
    }

    TKovraSecaoConversasForm* OpenActiveSections() {
        window->findChild<QPushButton*>(kActive)->click();
        auto* section = qobject_cast<TKovraSecaoConversasForm*>(window->CurrentSectionWindow());
        EXPECT_NE(section, nullptr);
        if (section != nullptr) {
            EXPECT_TRUE(QTest::qWaitFor([section] { return section->Loaded(); }, kWaitMs));
        }
        return section;
    }
};

TEST_F(LoginRulesTest, ALoginClosesTheWindowsOfTheUserBeforeAndANewOneBuildsThemAfresh) {
    Start();
    KovraWindows windows(*window, *program);
    ScriptLogin("4", "daniel123");
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);
    QPointer<QWidget> daniels = OpenActiveSections();
    ASSERT_FALSE(daniels.isNull());

    // F8 works while the header's buttons are disabled; the login is
    // cancelled: nobody is logged in and Daniel's list is gone with him.
    ScriptCancelLogin();
    QTest::keyClick(window.get(), Qt::Key_F8);
    QTRY_VERIFY_WITH_TIMEOUT(user.Done() && Modal<QDialog>() == nullptr, kWaitMs);
    EXPECT_TRUE(daniels.isNull());
    EXPECT_EQ(window->CurrentSectionWindow(), nullptr);
    EXPECT_EQ(window->findChild<TKovraSecaoConversasForm*>(), nullptr);
    EXPECT_FALSE(LoggedIn());
    EXPECT_TRUE(window->findChild<QLabel*>("UsuarioLogado")->isHidden());
    // No route to write is left: the menu asks for a login.
    messages.Clear();
    window->findChild<QPushButton*>(kActive)->click();
    EXPECT_EQ(window->CurrentSectionWindow(), nullptr);
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{std::string("I:") + kNoUser});

    // Daniel again, then F8 and Bruno (Fiscal only): Daniel's window goes,
    // and the one Bruno opens shows only what Bruno may see.
    LogIn("4", "daniel123");
    daniels = OpenActiveSections();
    ASSERT_FALSE(daniels.isNull());
    LogIn("2", "bruno123");
    ASSERT_TRUE(LoggedIn());
    EXPECT_EQ(program->User().NumberText(), "2");
    EXPECT_TRUE(daniels.isNull());
    TKovraSecaoConversasForm* brunos = OpenActiveSections();
    ASSERT_NE(brunos, nullptr);
    tBlocoRegKovraConversaFrame* list = brunos->ListFrame(0);
    EXPECT_FALSE(list->findChild<QToolButton*>("personal")->isVisibleTo(list));
    TGradeVT* grid = list->Grid();
    for (int row = 0; row < grid->RowCount(); ++row) {
        const auto* record = static_cast<const char*>(grid->Model().RecordOfRow(row));
        EXPECT_EQ(tBlocoRegKovraConversa::FromRecord(record).Department, 2) << row;
    }
}

// A second ask while a login runs (a key pressed twice, the connection's own
// login arriving late) opens nothing more: over fifty quick logins, one
// dialog each; after a new connection, its own login opens once.
TEST_F(LoginRulesTest, TheLoginOpensOncePerAskAndOncePerConnection) {
    LoginCounter logins;
    Start();
    ScriptLogin("1", "ana123");
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done() && Modal<QDialog>() == nullptr, kWaitMs);
    QTest::qWait(50);
    EXPECT_EQ(logins.Shown, 1);

    for (int i = 0; i < 50; ++i) {
        ScriptLogin(i % 2 == 0 ? "4" : "1", i % 2 == 0 ? "daniel123" : "ana123");
        QTest::keyClick(window.get(), Qt::Key_F8);
        QTest::keyClick(window.get(), Qt::Key_F8);
        QTRY_VERIFY_WITH_TIMEOUT(user.Done() && Modal<QDialog>() == nullptr, kWaitMs);
        ASSERT_TRUE(LoggedIn()) << i;
    }
    QTest::qWait(50);
    EXPECT_EQ(logins.Shown, 51);
    EXPECT_EQ(window->findChild<QLabel*>("UsuarioLogado")->text(), "1 - ANA PAULA FERREIRA");

    // A new connection: its checks open the login once.
    window->ConnectionButton();
    ASSERT_FALSE(program->Client().IsActive());
    ScriptLogin("4", "daniel123");
    window->ConnectionButton();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done() && Modal<QDialog>() == nullptr, kWaitMs);
    QTest::qWait(100);
    EXPECT_EQ(logins.Shown, 52);
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
}

// Enter in the fields acts as "Selecionar Empresa"; Tab from the number goes
// to the password, past the read-only name.
TEST_F(LoginRulesTest, EnterGoesOnToTheCompaniesAndTabSkipsTheName) {
    Start();
    QWidget* afterNumber = nullptr;
    QWidget* password = nullptr;
    user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
              [&] {
                  TKovraUsuarioLogInForm* form = LoginAt("PainelUsuario");
                  QLineEdit* number = form->UserPanel()->Number();
                  password = form->UserPanel()->Password();
                  form->activateWindow();
                  number->setFocus();
                  QTest::keyClick(number, Qt::Key_Tab);
                  afterNumber = QApplication::focusWidget();
                  number->setText("1");
                  form->UserPanel()->Password()->setText("ana123");
                  QTest::keyClick(form->UserPanel()->Password(), Qt::Key_Return);
              });
    bool companies = false;
    user.Then([] { return LoginAt("PainelEmpresas") != nullptr; },
              [&companies] {
                  companies = true;
                  QTest::keyClick(Modal<QDialog>(), Qt::Key_Escape);
              });
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(user.Done(), kWaitMs + 5000);
    EXPECT_EQ(afterNumber, password);
    EXPECT_TRUE(companies);
    EXPECT_TRUE(LoggedIn());
}

}  // namespace
}  // namespace kovra::testing_support

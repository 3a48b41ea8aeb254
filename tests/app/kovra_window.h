// Kovra's main window against a demo office served on loopback: the
// workstation's files (installation settings, client settings) in temporary
// folders, the program's objects, and a scripted user for the modal dialogs
// the window opens (each step waits for its condition, then acts).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/kovra_program.h"
#include "app/login_form.h"
#include "app/main_form.h"
#include "dataclient/tests/temp_folder.h"
#include "foundation/testing/recording_message_port.h"
#include "foundation/testing/temp_settings_folder.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {

constexpr int kWaitMs = 20000;

// Steps run from a timer, so they act inside the modal loops of the window.
class ScriptedUser : public QObject {
  public:
    struct Step {
        std::function<bool()> Ready;
        std::function<void()> Act;
    };
    ScriptedUser() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
        timer_.start();
    }
    void Then(std::function<bool()> ready, std::function<void()> act) {
        if (steps_.empty()) waiting_.start();
        steps_.push_back({std::move(ready), std::move(act)});
    }
    bool Done() const { return steps_.empty(); }

  private:
    void Turn() {
        if (steps_.empty() || busy_) return;
        if (!steps_.front().Ready()) {
            // A step that never comes fails the test instead of hanging it.
            if (waiting_.elapsed() > kWaitMs) {
                ADD_FAILURE() << "a scripted step waited in vain";
                steps_.clear();
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    dialog->done(QDialog::Rejected);
                }
            }
            return;
        }
        waiting_.start();
        Step step = std::move(steps_.front());
        steps_.pop_front();
        busy_ = true;
        step.Act();
        busy_ = false;
    }
    QTimer timer_;
    QElapsedTimer waiting_;
    std::deque<Step> steps_;
    bool busy_ = false;
};

template <typename T>
T* Modal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

inline TKovraUsuarioLogInForm* LoginAt(const char* panel) {
    auto* form = Modal<TKovraUsuarioLogInForm>();
    if (form == nullptr || form->ShownPanel() == nullptr) return nullptr;
    return form->ShownPanel()->objectName() == panel ? form : nullptr;
}

class KovraWindowTest : public ::testing::Test {
  protected:
    explicit KovraWindowTest(DataServerProcess::Options options = {true, {}}) : server(options) {}

    // The installation names the server (serverName) and holds its token.
    void Start(const std::string& serverName = "KOVRA SERVIDOR DE DADOS OFICINA") {
        std::filesystem::create_directories(settings.File().parent_path());
        {
            std::ofstream file(settings.File().parent_path() / "installation.ini");
            file << "ACCESS_TOKEN=" << server.Token() << "\nSERVER_NAME=" << serverName << "\n"
                 << installationLines;
        }
        std::filesystem::permissions(
            settings.File().parent_path() / "installation.ini",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        KovraSwitches switches;
        switches.Open = true;
        switches.NoWebNotices = true;
        program = std::make_unique<KovraProgram>(switches);
        program->Client().SetWorkingFolder(work.Path());
        std::ofstream(program->Client().SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
        window = std::make_unique<TMainForm>(*program);
    }

    // The login: number and password typed, then the companies step is
    // confirmed with Escape when confirm is set.
    void ScriptLogin(const QString& number, const QString& password, bool confirm = true) {
        user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
                  [number, password] {
                      TKovraUsuarioLogInForm* form = LoginAt("PainelUsuario");
                      form->UserPanel()->Number()->setText(number);
                      form->UserPanel()->Password()->setText(password);
                      form->SelectButton()->click();
                  });
        if (!confirm) return;
        user.Then([] { return LoginAt("PainelEmpresas") != nullptr; },
                  [] { QTest::keyClick(Modal<QDialog>(), Qt::Key_Escape); });
    }

    void ScriptCancelLogin() {
        user.Then([] { return LoginAt("PainelUsuario") != nullptr; },
                  [] { Modal<TKovraUsuarioLogInForm>()->CancelButton()->click(); });
    }

    bool LoggedIn() const { return program->User().IsLoggedIn(); }

    void TearDown() override {
        window.reset();
        program.reset();
    }

    DataServerProcess server;
    // More lines of the installation file, each ending with a line feed.
    std::string installationLines;
    TempSettingsFolder settings;
    TempFolder work;
    RecordingMessagePort messages;
    ScopedMessagePort useMessages{messages};
    ScriptedUser user;
    std::unique_ptr<KovraProgram> program;
    std::unique_ptr<TMainForm> window;
};

}  // namespace kovra::testing_support

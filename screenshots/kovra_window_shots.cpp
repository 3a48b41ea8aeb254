/*
 * Runs the real program against the demo office and grabs its main window, login steps and
 * dialogs. Modal dialogs block the code that opens them, so a Script holds pairs of condition and
 * action and works through them from a timer that also fires inside the dialogs' own event loops.
 * Shots collects the files that were really written, and that list is the result. The order
 * matters: the disconnected shots come before the login, and the company selection comes after it.
 */
#include "screenshots/kovra_window_shots.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <fstream>
#include <functional>

#include "app/companies_frame.h"
#include "app/connection_form.h"
#include "app/kovra_program.h"
#include "app/login_form.h"
#include "app/main_form.h"
#include "dataclient/installation_file.h"
#include "screenshots/demo_office.h"
#include "uikit/colour_apply.h"
#include "uikit/grade_vt.h"

namespace kovra::screenshots {

namespace {

constexpr int kStepLimitMs = 30000;

class Shots {
  public:
    explicit Shots(const QString& dir) : dir_(dir) {}
    // Pumps events first so that pending layout and painting are done. A null widget or a failed
    // save adds nothing to the list, and the caller is not told.
    void Save(QWidget* widget, const QString& name) {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString file = QDir(dir_).filePath(name + ".png");
        if (widget != nullptr && widget->grab().save(file, "PNG")) written_ << file;
    }
    QStringList Written() const { return written_; }

  private:
    QString dir_;
    QStringList written_;
};

// Runs steps from a timer (inside the modal loops) until they are done or
// time runs out.
class Script {
  public:
    void Then(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act)});
    }
    // Starts the steps, runs start, and lets events run until every step ran.
    bool Run(const std::function<void()>& start) {
        // The timer starts before start is called, because start may sit in a modal dialog until
        // some step closes it. The loop below only handles what is left once start has returned.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [this] { Turn(); });
        timer.start(20);
        QElapsedTimer elapsed;
        elapsed.start();
        start();
        while (!steps_.empty() && elapsed.elapsed() < kStepLimitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // False when time ran out with steps still waiting. The timer is local, so no step runs
        // after the return.
        return steps_.empty();
    }

  private:
    struct Step {
        std::function<bool()> Ready;
        std::function<void()> Act;
    };
    void Turn() {
        // An action may pump events, as Shots::Save does, and the timer then calls Turn again from
        // inside it. busy_ keeps the next step from starting before the current one ends.
        if (steps_.empty() || busy_ || !steps_.front().Ready()) return;
        // Moved out and removed before it runs, so the action does not depend on the queue. At
        // most one step runs per tick, every 20 ms.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        busy_ = true;
        step.Act();
        busy_ = false;
    }
    std::deque<Step> steps_;
    bool busy_ = false;
};

template <typename T>
T* Modal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Answers the login form only while it is the active modal window and shows the panel of that
// name; otherwise null. The panel names must match the object names in the form.
TKovraUsuarioLogInForm* LoginAt(const char* panel) {
    auto* form = Modal<TKovraUsuarioLogInForm>();
    if (form == nullptr || form->ShownPanel() == nullptr) return nullptr;
    return form->ShownPanel()->objectName() == panel ? form : nullptr;
}

void WriteInstallation(DemoOffice& office) {
    const std::filesystem::path file = InstallationFile();
    std::filesystem::create_directories(file.parent_path());
    // Replaces what the file held. The stream closes at the end of this statement, before the
    // permissions are changed.
    std::ofstream(file) << "ACCESS_TOKEN=" << office.Token()
                        << "\nSERVER_NAME=" << office.ServerName() << "\n";
    // The file holds the access token, so only its owner keeps access: 0644, for instance, becomes
    // 0600.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

void ShootLogin(Script& script, Shots& shots) {
    // The progress step shows while the company list loads: taken when a
    // turn of the timer falls inside the load.
    script.Then(
        [] { return LoginAt("PainelProgresso") != nullptr || LoginAt("PainelUsuario") != nullptr; },
        [&shots] {
            if (LoginAt("PainelProgresso") != nullptr) {
                shots.Save(Modal<QDialog>(), "TKovraUsuarioLogInForm_1_Progresso");
            }
        });
    script.Then([] { return LoginAt("PainelUsuario") != nullptr; },
                [&shots] {
                    TKovraUsuarioLogInForm* form = LoginAt("PainelUsuario");
                    form->UserPanel()->Number()->setText("1");
                    form->UserPanel()->Password()->setFocus();
                    form->UserPanel()->Password()->setText("ana123");
                    shots.Save(form, "TKovraUsuarioLogInForm_2_Usuario");
                    // Pressed after the shot, so the picture still shows the filled panel.
                    form->SelectButton()->click();
                });
    script.Then([] { return LoginAt("PainelEmpresas") != nullptr; },
                [&shots] {
                    shots.Save(Modal<QDialog>(), "TKovraUsuarioLogInForm_3_Empresas");
                    // Cancel ends the dialog without a company being chosen, and so lets the
                    // blocked start function return.
                    Modal<TKovraUsuarioLogInForm>()->CancelButton()->click();
                });
}

}  // namespace

QStringList SaveKovraWindowScreenshots(const QString& dir, DemoOffice& office) {
    Shots shots(dir);
    // Comes first because it starts the server: the port, token and server name used below exist
    // only after it.
    if (office.Client() == nullptr) return {};
    WriteInstallation(office);
    KovraSwitches switches;
    switches.Open = true;
    switches.NoWebNotices = true;
    KovraProgram program(switches);
    // A working folder of its own under the temporary directory, whose settings file is pointed at
    // the demo office's port.
    program.Client().SetWorkingFolder(QDir::temp().filePath("kovra-shots").toStdString());
    std::filesystem::create_directories(program.Client().WorkingFolder());
    std::ofstream(program.Client().SettingsFile(), std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=" << office.Port() << "\r\n";
    TMainForm window(program);
    window.resize(1280, 800);
    // The window is not shown until the login script starts, so its style is applied here for the
    // first shot.
    window.ensurePolished();
    shots.Save(&window, "TMainForm_1_Desconectado");
    {
        // The properties and server dialogs belong to a disconnected client.
        TCDPropriedadesForm properties(program.Client());
        ApplyPadraoCor(&properties, true, 0, nullptr, 1);
        properties.show();
        properties.Grid()->SelectRow(0);
        shots.Save(&properties, "TCDPropriedadesForm");
        tRegCDServidor server{"localhost", 499, "Servidor Local"};
        TCDServidorForm serverForm(server);
        ApplyPadraoCor(&serverForm, true, 0, nullptr, 1);
        serverForm.show();
        shots.Save(&serverForm, "TCDServidorForm");
    }
    Script login;
    ShootLogin(login, shots);
    // The script expects the login dialog to come up once the window is shown; the steps then take
    // it through to the company list.
    login.Run([&window] { window.show(); });
    shots.Save(&window, "TMainForm_3_Logado");
    {
        TCDForm form(program.Bridge());
        ApplyPadraoCor(&form, true, 0, nullptr, 1);
        form.show();
        shots.Save(&form, "TCDForm");
    }
    Script select;
    select.Then([] { return Modal<TKovraUsuarioSelecionaEmpresaForm>() != nullptr; },
                [&shots] {
                    auto* form = Modal<TKovraUsuarioSelecionaEmpresaForm>();
                    shots.Save(form, "TKovraUsuarioSelecionaEmpresaForm");
                    form->CancelButton()->click();
                });
    select.Run([&window] { window.SelectCompany(); });
    Script cancel;
    cancel.Then([] { return LoginAt("PainelUsuario") != nullptr; },
                [] { Modal<TKovraUsuarioLogInForm>()->CancelButton()->click(); });
    cancel.Run([&window] { window.Login(); });
    // The number in the name is not the order of the shots: this one follows the logged-in one,
    // after a new login dialog was cancelled at the user panel.
    shots.Save(&window, "TMainForm_2_Conectado");
    window.close();
    return shots.Written();
}

}  // namespace kovra::screenshots

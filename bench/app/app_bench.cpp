// Kovra's start against the demo office (served on loopback by a child
// kovra-dataserver): the time from the program's start (the application
// created, the program's objects, the main window shown) to the login dialog
// shown with its user step ready, beside the time the data client spent in
// the requests of that start (connecting and authenticating, then every wait
// for a reply); the rest is the program's own. Then the login of user 1 and
// the resident memory of the process logged in, beside its memory before the
// main window existed.
//
//   kovra-bench-app [rounds]     rounds of the start (default 5); the first is cold
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/kovra_program.h"
#include "app/login_form.h"
#include "app/main_form.h"
#include "dataclient/installation_file.h"
#include "foundation/message_port.h"
#include "uikit/application.h"

namespace kovra {
namespace {

constexpr int kLimitMs = 30000;

long ResidentKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

std::string Setting(const QString& ini, const std::string& name) {
    std::ifstream file(ini.toStdString());
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
    }
    return {};
}

TKovraUsuarioLogInForm* LoginAtUser() {
    auto* form = qobject_cast<TKovraUsuarioLogInForm*>(QApplication::activeModalWidget());
    if (form == nullptr || form->ShownPanel() == nullptr) return nullptr;
    return form->ShownPanel()->objectName() == "PainelUsuario" ? form : nullptr;
}

struct Round {
    double StartMs = 0;     // start to the login's user step
    double ConnectMs = 0;   // connecting and authenticating
    double RequestsMs = 0;  // waits for replies after that
    int Requests = 0;
    long ResidentLoggedInKib = 0;
};

class Office {
  public:
    bool Start() {
        const QString office = folder_.filePath("office");
        QProcess init;
        init.start(KOVRA_DATASERVER_PROGRAM, {"init", "--demo", office});
        if (!init.waitForFinished(kLimitMs) || init.exitCode() != 0) return false;
        server_.start(KOVRA_DATASERVER_PROGRAM,
                      {"serve", office, "--port", "0", "--address", "127.0.0.1"});
        QByteArray line;
        while (!line.contains('\n') && server_.waitForReadyRead(kLimitMs))
            line += server_.readAllStandardOutput();
        Port = line.trimmed().mid(line.lastIndexOf(':') + 1).toInt();
        Token = Setting(office + "/dataserver.ini", "ACCESS_TOKEN");
        Name = Setting(office + "/dataserver.ini", "SERVER_NAME");
        return Port > 0;
    }
    ~Office() {
        server_.terminate();
        server_.waitForFinished(kLimitMs);
    }
    int Port = 0;
    std::string Token;
    std::string Name;

  private:
    QTemporaryDir folder_;
    QProcess server_;
};

// One start: the program's objects and the window, to the login's user step;
// with login set, the user then logs in and the memory is taken.
Round RunOnce(const Office& office, const QString& work, const QElapsedTimer& since, bool login) {
    Round round;
    const qint64 started = since.nsecsElapsed();
    KovraSwitches switches;
    switches.Open = true;
    switches.NoWebNotices = true;
    KovraProgram program(switches);
    program.Client().SetWorkingFolder(work.toStdString());
    std::ofstream(program.Client().SettingsFile(), std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=" << office.Port << "\r\n";
    // The waits are timed through the wait-cursor notification.
    program.Client().SetWaitCursor(true);
    QElapsedTimer wait;
    bool connected = false;
    QObject::connect(&program.Bridge(), &DataClientBridge::WaitingChanged, [&](bool waiting) {
        if (!connected) return;  // the authentication is part of connecting
        if (waiting) {
            wait.start();
        } else {
            round.RequestsMs += static_cast<double>(wait.nsecsElapsed()) / 1e6;
            ++round.Requests;
        }
    });
    QElapsedTimer connecting;
    QObject::connect(&program.Bridge(), &DataClientBridge::Connected, [&] {
        round.ConnectMs = static_cast<double>(connecting.nsecsElapsed()) / 1e6;
        connected = true;
    });
    TMainForm window(program);
    QTimer poll;
    bool reached = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TKovraUsuarioLogInForm* form = LoginAtUser();
        if (form == nullptr || reached) return;
        reached = true;
        round.StartMs = static_cast<double>(since.nsecsElapsed() - started) / 1e6;
        if (!login) {
            form->CancelButton()->click();
            return;
        }
        form->UserPanel()->Number()->setText("1");
        form->UserPanel()->Password()->setText("ana123");
        form->SelectButton()->click();
        QTimer::singleShot(
            0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    });
    poll.start(1);
    connecting.start();
    window.show();
    QElapsedTimer limit;
    limit.start();
    while ((!reached || QApplication::activeModalWidget() != nullptr) && limit.elapsed() < kLimitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (login && program.User().IsLoggedIn()) round.ResidentLoggedInKib = ResidentKib();
    return round;
}

}  // namespace
}  // namespace kovra

int main(int argc, char** argv) {
    QElapsedTimer since;
    since.start();
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir settings;
    setenv("KOVRA_CONFIG_DIR", settings.path().toLocal8Bit().constData(), 1);
    kovra::tQvApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    kovra::Office office;
    if (!office.Start()) {
        std::fprintf(stderr, "kovra-bench-app: the demo office did not start\n");
        return 1;
    }
    {
        std::ofstream file(kovra::InstallationFile());
        file << "ACCESS_TOKEN=" << office.Token << "\nSERVER_NAME=" << office.Name << "\n";
    }
    QTemporaryDir work;
    const long baseline = kovra::ResidentKib();
    std::printf("kovra-bench-app: start to the login's user step, demo office on loopback\n");
    std::printf("%6s %12s %12s %12s %9s %12s\n", "round", "start ms", "connect ms", "requests ms",
                "requests", "ours ms");
    std::vector<double> starts;
    for (int i = 0; i < rounds; ++i) {
        const kovra::Round round = kovra::RunOnce(office, work.path(), since, false);
        const double ours = round.StartMs - round.ConnectMs - round.RequestsMs;
        std::printf("%6d %12.1f %12.1f %12.1f %9d %12.1f\n", i + 1, round.StartMs, round.ConnectMs,
                    round.RequestsMs, round.Requests, ours);
        starts.push_back(round.StartMs);
    }
    const kovra::Round logged = kovra::RunOnce(office, work.path(), since, true);
    std::printf(
        "resident memory: %ld KiB before the main window, %ld KiB with the main window "
        "logged in (+%ld KiB)\n",
        baseline, logged.ResidentLoggedInKib, logged.ResidentLoggedInKib - baseline);
    return logged.ResidentLoggedInKib > 0 ? 0 : 1;
}

/*
 * Creates a demo office in a temporary folder, serves it from a child process and connects a data
 * client to it. The first call of Client does all of this through Start and then Connect, and
 * remembers the attempt even when it fails. The port comes from the server's first line of output,
 * while the token and the server name are read from the office's ini file. Teardown runs the other
 * way: the client side goes first, then the server, then the folder.
 */
#include "screenshots/demo_office.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "masterdata/office_tables.h"

namespace kovra::screenshots {

namespace {

constexpr int kStartMs = 30000;
const QString kListening = QStringLiteral("kovra-dataserver listening on ");

// Looks for a line that starts with exactly name and "=", and takes the first one. For
// ACCESS_TOKEN, 12 characters long, the value starts at index 13. A missing file or name gives an
// empty string.
std::string Setting(const QString& iniFile, const std::string& name) {
    std::ifstream file(iniFile.toStdString());
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
    }
    return std::string();
}

}  // namespace

QString DataServerProgram() {
    const QString given = qEnvironmentVariable("KOVRA_DATASERVER");
    return given.isEmpty() ? QStringLiteral(KOVRA_DATASERVER_PROGRAM) : given;
}

DemoOffice::~DemoOffice() {
    // The bridge refers to the client, so it goes before it, and both go while the server still
    // runs. The folder is the first of the members that need releasing, so it is destroyed after
    // the server process.
    companies_.reset();
    bridge_.reset();
    client_.reset();
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(kStartMs)) server_.kill();
    }
}

std::string DemoOffice::Token() const {
    return folder_ ? Setting(folder_->filePath("office/dataserver.ini"), "ACCESS_TOKEN")
                   : std::string();
}

std::string DemoOffice::ServerName() const {
    return folder_ ? Setting(folder_->filePath("office/dataserver.ini"), "SERVER_NAME")
                   : std::string();
}

TCD* DemoOffice::Client() {
    // Set before the attempt, so a failure is not retried: later calls answer nullptr at once
    // instead of waiting through the time limits again.
    if (!tried_) {
        tried_ = true;
        if (!Start() || !Connect()) {
            bridge_.reset();
            client_.reset();
        }
    }
    return client_.get();
}

tBlocoDadosEmpresas* DemoOffice::Companies() {
    // Only a successful load is kept. When the tables do not open, the next call tries them again.
    if (companies_) return companies_.get();
    TCD* client = Client();
    if (client == nullptr) return nullptr;
    OfficeTables tables(client);
    if (!tables.Open()) return nullptr;
    companies_ = std::make_unique<tBlocoDadosEmpresas>();
    companies_->Load(tables.Companies);
    tables.Close();
    return companies_.get();
}

bool DemoOffice::Start() {
    folder_ = std::make_unique<QTemporaryDir>();
    const QString office = folder_->filePath("office");
    QProcess init;
    init.start(DataServerProgram(), {"init", "--demo", office});
    // A program that cannot be started also ends up here, since waitForFinished is then false;
    // errorString adds that reason to what the program itself printed.
    if (!init.waitForFinished(kStartMs) || init.exitCode() != 0) {
        std::fprintf(stderr, "kovra-screenshots: the demo office could not be made: %s\n",
                     qPrintable(init.readAllStandardError() + init.errorString()));
        return false;
    }
    // Errors go straight to this program's stderr, which leaves stdout to the line that announces
    // the address.
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system pick a free port, which is why the real one has to be read back from
    // the output.
    server_.start(DataServerProgram(), {"serve", office, "--port", "0", "--address", "127.0.0.1"});
    QByteArray line;
    // The line may arrive in pieces, so they are joined until a newline comes. The wait ends as
    // well when the server exits or stays silent for 30 seconds.
    while (!line.contains('\n') && server_.waitForReadyRead(kStartMs))
        line += server_.readAllStandardOutput();
    if (!line.startsWith(kListening.toUtf8())) {
        std::fprintf(stderr, "kovra-screenshots: the demo office's data server did not start\n");
        return false;
    }
    port_ = line.trimmed().mid(line.lastIndexOf(':') + 1).toInt();
    client_ = std::make_unique<TCD>();
    client_->SetWorkingFolder(folder_->filePath("client").toStdString());
    std::filesystem::create_directories(client_->WorkingFolder());
    client_->Installation().AccessToken = Setting(office + "/dataserver.ini", "ACCESS_TOKEN");
    std::ofstream(client_->SettingsFile(), std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=" << port_ << "\r\n";
    bridge_ = std::make_unique<DataClientBridge>(*client_);
    return true;
}

bool DemoOffice::Connect() {
    QEventLoop loop;
    QTimer check;
    QElapsedTimer elapsed;
    // Checked every 20 ms from inside the loop, which ends when the client stops connecting, with
    // or without success, or after 30 seconds. The test after exec tells these cases apart.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!client_->Connecting() || elapsed.elapsed() > kStartMs) loop.quit();
    });
    elapsed.start();
    check.start(20);
    client_->Activate();
    loop.exec();
    if (client_->IsActive() && client_->Accepted()) return true;
    std::fprintf(stderr, "kovra-screenshots: no connection to the demo office\n");
    return false;
}

}  // namespace kovra::screenshots

/*
 * Sets up a simulated workstation for the window benchmarks and reads the process's memory use.
 * The Desk constructor writes the client's settings, activates it and runs the Qt event loop until
 * the server accepts it, so a QApplication must already exist.
 */
#include "bench/messaging/window_desk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "messaging/kovra_folder.h"

namespace kovra::bench {

Desk::Desk(const testing_support::DataServerProcess& server) : bridge_(client) {
    client.SetWorkingFolder(folder.Path());
    client.Installation().AccessToken = server.Token();
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // Activate runs.
    std::ofstream(client.SettingsFile(), std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
    client.Activate();
    QElapsedTimer clock;
    clock.start();
    while (!client.Accepted() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!client.Accepted()) throw std::runtime_error("the data server refused the client");
    // User 1, three departments and companies 1 to 12 match what GenerateOffice writes with its
    // default reader.
    user.User.Key = UserKey(1);
    user.User.Name = "LEITOR";
    user.Departments = 7;
    for (int32_t code = 1; code <= 12; ++code)
        user.Companies.Add({code, "EMPRESA", "", ""});
    user.CurrentCompany = {1, "EMPRESA", "", ""};
}

long ResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // strtol skips the padding after the six-character label and stops at the unit.
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

}  // namespace kovra::bench

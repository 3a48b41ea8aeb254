/*
 * Runs a real data server as a child process over an office folder that it creates and later
 * deletes. The constructor has the program's init command fill the folder, applies settings, reads
 * the access token back and starts serving. Start learns the port from the child's standard
 * output, and Connect hands port and token to a client. Stop keeps the folder, so Start can follow
 * it, but the port may then differ and a client has to Connect again.
 */
#include "tests/filestore/data_server_office.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "dataclient/socket_event_pump.h"
#include "foundation/event_pump.h"

// POSIX leaves this declaration to the program. Both spawns pass it on, so the children get the
// test's own environment.
extern char** environ;

namespace kovra::testing_support {

namespace fs = std::filesystem;

namespace {

int Run(const std::vector<std::string>& args) {
    // The pointers borrow from args, which has to stay unchanged until the spawn returns. A child
    // that cannot start or dies by a signal gives -1, otherwise its exit code is returned.
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Its report of where the office went is of no interest here.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> ReadSettings(const fs::path& file) {
    std::map<std::string, std::string> settings;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) settings[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return settings;
}

// Only lines already in the file can change: a name in changes without a line there is dropped
// silently. The whole text is gathered in memory first, because opening the file with trunc
// empties it.
void ReplaceSettings(const fs::path& file, const std::map<std::string, std::string>& changes) {
    std::ifstream in(file);
    std::stringstream out;
    std::string line;
    while (std::getline(in, line)) {
        const auto name = line.substr(0, line.find('='));
        const auto change = changes.find(name);
        out << (change != changes.end() ? name + "=" + change->second : line) << "\n";
    }
    in.close();
    std::ofstream(file, std::ios::trunc) << out.str();
}

// The port from the server's "listening on ADDRESS:PORT" line.
int ReadListeningPort(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        const auto end = text.find('\n');
        if (end == std::string::npos) continue;
        const auto colon = text.rfind(':', end);
        return colon == std::string::npos ? 0 : std::stoi(text.substr(colon + 1, end - colon - 1));
    }
    return 0;
}

}  // namespace

DataServerOffice::DataServerOffice(bool demo, const std::map<std::string, std::string>& settings) {
    std::random_device random;
    root_ = fs::temp_directory_path() /
            ("kovra-filestore-office-" + std::to_string(random()) + std::to_string(random()));
    std::vector<std::string> init{KOVRA_DATASERVER_PROGRAM, "init"};
    if (demo) init.push_back("--demo");
    init.push_back(root_.string());
    if (Run(init) != 0) throw std::runtime_error("kovra-dataserver init failed");
    const fs::path settingsFile = root_ / "dataserver.ini";
    if (!settings.empty()) ReplaceSettings(settingsFile, settings);
    // Read after the replacement, so a token passed in settings is the one clients use.
    token_ = ReadSettings(settingsFile)["ACCESS_TOKEN"];
    Start();
}

DataServerOffice::~DataServerOffice() {
    Stop();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    fs::remove_all(root_.string() + "-client", ignored);
}

void DataServerOffice::Start() {
    if (pid_ > 0) return;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> args{
        KOVRA_DATASERVER_PROGRAM, "serve", root_.string(), "--port", "0", "--address", "127.0.0.1"};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go: while it is open, a server that exits early
    // causes no end of file, and the port is awaited until the deadline.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        // A failed spawn leaves the pid unspecified, and Stop would signal whatever number it
        // held.
        pid_ = -1;
        throw std::runtime_error("kovra-dataserver could not be started");
    }
    port_ = ReadListeningPort(pipeFds[0]);
    close(pipeFds[0]);
    if (port_ <= 0) {
        Stop();
        throw std::runtime_error("kovra-dataserver did not say where it listens");
    }
}

void DataServerOffice::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child and ensures it is gone before the folder is reused or removed.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool DataServerOffice::Connect(TCD& client) {
    // The client reads address and port from its settings file at every activation.
    const fs::path clientFolder = root_.string() + "-client";
    fs::create_directories(clientFolder);
    client.SetWorkingFolder(clientFolder);
    client.SetAddress("127.0.0.1");
    client.SetPort(port_);
    if (!client.SaveSettings()) return false;
    client.Installation().AccessToken = token_;
    client.Activate();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (client.Connecting() && std::chrono::steady_clock::now() < deadline)
        client.ProcessEvents();
    return client.IsActive() && client.Accepted();
}

fs::path DataServerOffice::FileOf(const std::string& clientPath) const {
    fs::path path = root_;
    std::string component;
    // The added separator flushes the last component. Empty components are skipped, so
    // "\\Docs\\\\a.txt" and "Docs/a.txt" both give Docs/a.txt under the root.
    for (char c : clientPath + "\\") {
        if (c != '\\' && c != '/') {
            component.push_back(c);
        } else if (!component.empty()) {
            path /= component;
            component.clear();
        }
    }
    return path;
}

}  // namespace kovra::testing_support

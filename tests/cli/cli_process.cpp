/*
 * Starts kovra-cli as a child process and returns its exit code and what it wrote on both output
 * streams. The constructor fills a folder with the two settings files, and As, Run and
 * RunWithInput all end in Launch, varying its environment and the file used as standard input.
 * Launch prepares the argument and environment arrays, forks, and lets Drain empty both pipes
 * before it waits for the child: waiting first would block once the child filled a pipe that
 * nobody reads. Runs of one CliProcess share its folder.
 */
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace kovra::testing_support {

namespace {

// Only a hung program takes this long; it keeps the test from hanging too.
constexpr int kRunLimitMs = 120000;

// Drops the developer's own KOVRA_, XDG_ and HOME entries before adding the given ones, so that a
// personal configuration cannot change a test's result. PATH, the locale and the rest pass
// through.
std::vector<std::string> Environment(const std::map<std::string, std::string>& set) {
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name.starts_with("KOVRA_") || name.starts_with("XDG_") || name == "HOME") continue;
        entries.push_back(entry);
    }
    for (const auto& [name, value] : set)
        entries.push_back(name + "=" + value);
    return entries;
}

// The pointers borrow the strings' own buffers: items must outlive the result and stay unchanged
// until execve. The null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& items) {
    std::vector<char*> pointers;
    for (auto& item : items)
        pointers.push_back(item.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads both pipes to their end, together, so that neither fills up.
void Drain(int out, int err, CliResult& result, pid_t pid) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* targets[2] = {&result.Out, &result.Err};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs);
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A timeout and a failed poll end alike: the child is killed, and Launch then reaps it and
        // reports Exit -1 with the output read so far.
        if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            ::kill(pid, SIGKILL);
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors, so a pipe that reached its end is set to -1 below
            // and the other one is still read. An interrupted read is simply tried again on the
            // next round.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

std::string CliProgramPath() {
    return KOVRA_CLI_PROGRAM;
}

CliProcess::CliProcess(const DataServerProcess& server) {
    std::filesystem::create_directories(DataDir());
    std::filesystem::create_directories(ConfigDir());
    std::ofstream(DataDir() / "propriedadesclientedados.ini", std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
    WriteInstallation(server.Token(), "KOVRA SERVIDOR DE DADOS OFICINA");
}

// Rewrites the whole file, so a later call replaces the constructor's token and name.
void CliProcess::WriteInstallation(const std::string& token, const std::string& serverName,
                                   const std::string& extraLines) const {
    std::ofstream(ConfigDir() / "installation.ini", std::ios::binary)
        << "ACCESS_TOKEN=" << token << "\nSERVER_NAME=" << serverName << "\n"
        << extraLines;
}

CliResult CliProcess::Run(const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& environment) const {
    return Launch(args, environment, "/dev/null");
}

CliResult CliProcess::RunWithInput(const std::vector<std::string>& args,
                                   const std::map<std::string, std::string>& environment,
                                   const std::string& input) const {
    const std::filesystem::path file = Folder() / "standard-input";
    std::ofstream(file, std::ios::binary) << input;
    return Launch(args, environment, file.string());
}

CliResult CliProcess::Launch(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& environment,
                             const std::string& stdinPath) const {
    std::map<std::string, std::string> set = {{"KOVRA_DATA_DIR", DataDir().string()},
                                              {"KOVRA_CONFIG_DIR", ConfigDir().string()},
                                              {"HOME", Folder().string()}};
    // The caller's values go in last and win over the three folders above.
    for (const auto& [name, value] : environment)
        set[name] = value;
    std::vector<std::string> argv = args;
    argv.insert(argv.begin(), CliProgramPath());
    std::vector<std::string> env = Environment(set);
    auto argvPointers = Pointers(argv);
    auto envPointers = Pointers(env);

    int out[2];
    int err[2];
    // Close-on-exec keeps the pipes' original descriptors out of kovra-cli; the copies made by
    // dup2 do not inherit the flag and stay open. The parent must also close its write ends, or
    // Drain would never see the end of the output.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A session of its own: no controlling terminal to ask a password on.
        ::setsid();
        const int input = ::open(stdinPath.c_str(), O_RDONLY);
        ::dup2(input, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execve(argvPointers[0], argvPointers.data(), envPointers.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    CliResult result;
    Drain(out[0], err[0], result, pid);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program that could not be started gives 127; one ended by a signal gives -1.
    result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

CliResult CliProcess::As(int user, const std::string& password,
                         const std::vector<std::string>& args) const {
    return Run(args, {{"KOVRA_USER", std::to_string(user)}, {"KOVRA_PASSWORD", password}});
}

}  // namespace kovra::testing_support

/*
 * Runs the data server program as a child process, either once to completion with its output
 * collected, or as a server that tests can stop, kill and restart. Both ways go through Launch,
 * which forks and puts the child's output on pipes. The DataServerProcess constructor prepares the
 * office folder, reads its token and calls Start, which returns only once the child has printed
 * its ports. pid_ is above zero exactly while there is a child to reap, and Stop, Kill9 and the
 * destructor depend on that.
 */
#include "tests/support/data_server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace kovra::testing_support {

namespace {

namespace fs = std::filesystem;

// The two listening prefixes must match the start of the server's first and second output lines,
// or the start is treated as failed.
constexpr std::string_view kListeningPrefix = "kovra-dataserver listening on ";
constexpr std::string_view kTlsListeningPrefix = "kovra-dataserver listening with TLS on ";
constexpr std::string_view kFingerprintPrefix = "SHA-256 fingerprint ";
// Only a broken build takes this long; it keeps a test from hanging forever.
constexpr int kStartTimeoutMs = 30000;

// Close-on-exec keeps these descriptors out of the executed program; the copies dup2 makes in the
// child lack that flag and stay open. The struct has no destructor, so its user closes both ends.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        read = fds[0];
        write = fds[1];
    }
};

// The pointers lead into the strings of args, which must outlive the result and stay unchanged.
// execv needs the null entry at the end.
std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// Forks the program with stdout (and, when given, stderr) on pipes.
pid_t Launch(std::vector<std::string> args, int outFd, int errFd) {
    args.insert(args.begin(), DataServerProgramPath());
    // Built before the fork, so the child has no memory to allocate between fork and exec.
    auto argv = Argv(args);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A test that aborts must not leave its server behind holding the output pipe.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(outFd, STDOUT_FILENO);
        // With -1 the child keeps the test's own stderr, and its messages show up in the test
        // output.
        if (errFd >= 0) ::dup2(errFd, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The parent still holds the write ends. Callers close them after this returns, since a read
    // would otherwise never see the end of the output.
    return pid;
}

// Reads until every write end of the pipe is closed. An error other than an interrupted call ends
// the text just as the end of the output does.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

int PortOfLine(const std::string& line) {
    return std::atoi(line.substr(line.rfind(':') + 1).c_str());
}

// Reads the child's stdout up to the listening lines (the TLS one too when
// asked for); each port follows the last ':'.
std::pair<int, int> ReadListeningPorts(int fd, bool tls) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    for (;;) {
        // One read may bring half a line or both lines, so the text is gathered and searched again
        // from its start each round.
        auto line = text.find('\n');
        auto second = line == std::string::npos ? line : text.find('\n', line + 1);
        if (line != std::string::npos && (!tls || second != std::string::npos)) {
            auto first = text.substr(0, line);
            if (!first.starts_with(kListeningPrefix)) break;
            if (!tls) return {PortOfLine(first), 0};
            auto next = text.substr(line + 1, second - line - 1);
            if (!next.starts_with(kTlsListeningPrefix)) break;
            return {PortOfLine(first), PortOfLine(next)};
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // Only the time left until the common deadline is waited, so output arriving in small
        // pieces cannot stretch the limit.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[256];
        auto n = ::read(fd, buffer, sizeof buffer);
        // A child that exits early closes the pipe, so its failure is reported at once with
        // whatever it printed.
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    throw std::runtime_error("kovra-dataserver did not report its port: " + text);
}

std::string FingerprintOf(const std::string& initOutput) {
    const auto at = initOutput.find(kFingerprintPrefix);
    if (at == std::string::npos) return {};
    const auto from = at + kFingerprintPrefix.size();
    // When no line break follows, the length is still larger than the rest of the text, and substr
    // stops at the end.
    return initOutput.substr(from, initOutput.find('\n', from) - from);
}

std::string ReadToken(const fs::path& dir) {
    std::ifstream file(dir / "dataserver.ini");
    for (std::string line; std::getline(file, line);) {
        // 13 is the length of "ACCESS_TOKEN=", so what remains is the value. The first such line
        // wins.
        if (line.starts_with("ACCESS_TOKEN=")) return line.substr(13);
    }
    throw std::runtime_error("no ACCESS_TOKEN in " + (dir / "dataserver.ini").string());
}

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "kovra-office-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the pattern then holds the name of the
    // new folder.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

std::string DataServerProgramPath() {
    return KOVRA_DATASERVER_PROGRAM;
}

ProgramResult RunDataServerProgram(const std::vector<std::string>& args) {
    Pipe out, err;
    pid_t pid = Launch(args, out.write, err.write);
    ::close(out.write);
    ::close(err.write);
    ProgramResult result;
    // Outputs here are a few lines; reading one fully before the other cannot fill a pipe.
    result.Err = ReadAll(err.read);
    result.Out = ReadAll(out.read);
    ::close(out.read);
    ::close(err.read);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A failed execv makes the child leave with 127, which arrives here as an ordinary exit code;
    // a death by signal gives -1.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

DataServerProcess::DataServerProcess() : DataServerProcess(Options{}) {}

DataServerProcess::DataServerProcess(Options options) : tls_(options.Tls) {
    // An existing office is not initialised again, so the fingerprint and init output stay empty,
    // and ownsDir_ keeps the destructor from deleting the folder.
    if (!options.Office.empty()) {
        dir_ = options.Office;
        ownsDir_ = false;
        token_ = ReadToken(dir_);
        Start(0);
        return;
    }
    dir_ = MakeTempDir();
    fs::path office = dir_ / "office";
    std::vector<std::string> init = {"init"};
    if (options.Demo) init.push_back("--demo");
    if (!options.InitOption.empty()) init.push_back(options.InitOption);
    init.push_back(office.string());
    auto result = RunDataServerProgram(init);
    if (result.ExitCode != 0) {
        // The destructor does not run for an object whose constructor throws, so the folder is
        // removed here.
        fs::remove_all(dir_);
        throw std::runtime_error("kovra-dataserver init failed: " + result.Err);
    }
    dir_ = office;
    fingerprint_ = FingerprintOf(result.Out);
    initOutput_ = result.Out;
    if (!options.ExtraSettings.empty()) {
        // The stream closes at the end of this block, so the added lines are in the file before
        // the server starts.
        std::ofstream ini(dir_ / "dataserver.ini", std::ios::app);
        for (const auto& line : options.ExtraSettings)
            ini << line << "\n";
    }
    token_ = ReadToken(dir_);
    Start(0);
}

DataServerProcess::~DataServerProcess() {
    if (Running()) Kill9();
    std::error_code ignored;
    // dir_ is the "office" folder inside the temporary one, so the parent is what must go. The
    // error code form keeps remove_all from throwing out of a destructor.
    if (ownsDir_) fs::remove_all(dir_.parent_path(), ignored);
}

void DataServerProcess::Start(int port) {
    Pipe out;
    std::vector<std::string> args = {"serve",     dir_.string(), "--port", std::to_string(port),
                                     "--address", "127.0.0.1"};
    if (tls_) {
        args.push_back("--tls-port");
        // Zero at the first start, which asks for a free port; after that the port used before, so
        // a restart keeps it.
        args.push_back(std::to_string(tlsPort_));
    }
    pid_ = Launch(args, out.write, -1);
    ::close(out.write);
    try {
        std::tie(port_, tlsPort_) = ReadListeningPorts(out.read, tls_);
    } catch (...) {
        ::close(out.read);
        // Reaps the child and sets pid_ back to -1 before the exception leaves.
        Kill9();
        throw;
    }
    ::close(out.read);
}

int DataServerProcess::Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the process number may be given to another process, so it must not be signalled
    // again.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int DataServerProcess::Stop() {
    if (!Running()) return -1;
    ::kill(pid_, SIGTERM);
    return Wait();
}

void DataServerProcess::Kill9() {
    if (!Running()) return;
    ::kill(pid_, SIGKILL);
    Wait();
}

void DataServerProcess::Restart() {
    if (Running()) Stop();
    int previous = port_;
    try {
        Start(previous);
    } catch (const std::runtime_error&) {
        // Either of the two ports may be the one that was taken, so both are chosen anew.
        tlsPort_ = 0;
        Start(0);  // someone else took the port meanwhile
    }
}

}  // namespace kovra::testing_support

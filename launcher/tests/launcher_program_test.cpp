// KovraLauncher run for real, with a recorder standing in for Kovra.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "launcher/program_start.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
    // KOVRA_BUILD_DIR has to be set before the tests run; the built programs are looked up in its
    // launcher subfolder.
    return std::getenv("KOVRA_BUILD_DIR");
}

struct ProgramRun {
    // Stays -1 for a child that did not end by exiting, for instance one killed by a signal.
    int exitCode = -1;
    std::string err;
};

// Runs a program with a clean environment and waits for it.
ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const fs::path& errFile) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // execve takes arrays of mutable char pointers ended by a null pointer. The pointers
        // borrow the callers' strings, which outlive the call. The program path goes first, as
        // argv[0].
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        // Redirected after the fork, so only the child's error output goes to the file, and it
        // stays redirected across execve. If execve fails, the child ends at once with 127.
        std::freopen(errFile.c_str(), "w", stderr);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    // Reading up to a NUL character takes the whole text in one go, line ends included.
    std::getline(in, run.err, '\0');
    return run;
}

std::vector<std::string> WaitForLines(const fs::path& file) {
    // The launcher may end before the program it started has written its record, hence the wait:
    // at most 500 rounds of 10 ms, about 5 seconds. If the file never appears, the result is an
    // empty list and the caller's comparison fails instead of hanging.
    for (int i = 0; i < 500 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LauncherProgram : public ::testing::Test {
  protected:
    LauncherProgram() {
        // mkdtemp writes the generated name over the X's, so this must be a writable array and not
        // a string literal.
        char pattern[] = "/tmp/kovra-launcher-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        // Each test gets its own copy of the launcher and so decides what lies beside it.
        fs::copy_file(BuildDir() / "launcher" / "KovraLauncher", folder_ / "KovraLauncher");
    }
    ~LauncherProgram() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(LauncherProgram, StartsTheClientBesideItWithOpenAndItsArgumentsSplit) {
    fs::copy_file(BuildDir() / "launcher" / "kovra_argument_recorder", folder_ / "Kovra");
    const fs::path record = folder_ / "arguments";
    // "X Y" must arrive as two arguments and the empty one must vanish. With no usable PATH entry,
    // only the copy beside the launcher can be found.
    const ProgramRun run = RunProgram(
        folder_ / "KovraLauncher", {"-MI", "X Y", ""},
        {"PATH=/nonexistent", "KOVRA_RECORD_ARGUMENTS=" + record.string()}, folder_ / "err");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(WaitForLines(record), (std::vector<std::string>{"-OPEN", "-MI", "X", "Y"}));
}

TEST_F(LauncherProgram, AMissingClientIsReportedAndTheLauncherStillEndsWithZero) {
    // A Kovra in the current folder and in a relative PATH entry must not be
    // taken: only the launcher's folder and absolute PATH entries count.
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directories(elsewhere);
    fs::copy_file(BuildDir() / "launcher" / "kovra_argument_recorder", elsewhere / "Kovra");
    // After these moves the launcher stands alone in "elsewhere", while the recorder named Kovra
    // is in folder_, which becomes the current folder.
    fs::rename(folder_ / "KovraLauncher", elsewhere / "KovraLauncher");
    fs::copy_file(elsewhere / "Kovra", folder_ / "Kovra");
    fs::remove(elsewhere / "Kovra");
    const fs::path record = folder_ / "arguments";
    const fs::path cwd = fs::current_path();
    // The child inherits the current folder, so "." and the empty PATH entry would both lead to
    // the recorder. The old folder is restored before the checks.
    fs::current_path(folder_);
    const ProgramRun run = RunProgram(
        elsewhere / "KovraLauncher", {},
        {"PATH=.::relative", "KOVRA_RECORD_ARGUMENTS=" + record.string()}, folder_ / "err");
    fs::current_path(cwd);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "N\xC3\xA3o foi poss\xC3\xADvel abrir o aplicativo.\n");
    // Gives a wrongly started recorder time to write its file; checking at once could pass too
    // early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(record));
}

TEST(FindProgram, BesideFirstThenAbsolutePathEntries) {
    char pattern[] = "/tmp/kovra-find-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    fs::create_directories(root / "own");
    fs::create_directories(root / "bin");
    std::ofstream(root / "bin" / "Kovra") << "#!/bin/true\n";
    fs::permissions(root / "bin" / "Kovra", fs::perms::owner_all);
    // Lacks the execute permission, so the first search must pass over it and go on to bin.
    std::ofstream(root / "own" / "Kovra") << "not executable\n";

    const std::string path = "relative:" + (root / "bin").string();
    EXPECT_EQ(FindProgram((root / "own").string(), "Kovra", path),
              (root / "bin" / "Kovra").string());
    fs::permissions(root / "own" / "Kovra", fs::perms::owner_all);
    EXPECT_EQ(FindProgram((root / "own").string(), "Kovra", path),
              (root / "own" / "Kovra").string());
    EXPECT_EQ(FindProgram("", "Kovra", "::relative"), "");
    // From "own" this name would reach the executable in bin, yet a name that carries a path must
    // find nothing.
    EXPECT_EQ(FindProgram("", "../bin/Kovra", (root / "own").string()), "");
    fs::remove_all(root);
}

}  // namespace
}  // namespace kovra

/*
 * Finds a program file by name and starts it without waiting. FindProgram gives an empty path when
 * nothing fits and StartProgram refuses an empty path, so the result of one can go straight to the
 * other. File system errors come back as empty or false, not as exceptions.
 */
#include "launcher/program_start.h"

#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

extern char** environ;

namespace kovra {

namespace {

bool IsExecutableFile(const std::filesystem::path& file) {
    std::error_code error;
    // A folder usually has execute permission too and would pass access alone, hence the test for
    // a regular file.
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

std::string OwnProgramFile() {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : file.string();
}

std::string FindProgram(const std::string& ownFolder, std::string_view name,
                        std::string_view searchPath) {
    // A slash would make the name a path, and joining an absolute one to a folder would drop the
    // folder altogether.
    if (name.empty() || name.find('/') != std::string_view::npos) {
        return {};
    }
    if (!ownFolder.empty()) {
        const std::filesystem::path beside = std::filesystem::path(ownFolder) / name;
        if (IsExecutableFile(beside)) {
            return beside.string();
        }
    }
    std::size_t start = 0;
    // For "/a:/b", start goes 0, 3, 6 and the loop ends past the size of 5. A start equal to the
    // size is an empty last entry, skipped below.
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) {
            end = searchPath.size();
        }
        const std::string_view folder = searchPath.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/') {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (IsExecutableFile(candidate)) {
                return candidate.string();
            }
        }
        start = end + 1;
    }
    return {};
}

bool StartProgram(const std::string& file, const std::vector<std::string>& arguments) {
    if (file.empty()) {
        return false;
    }
    // The pointers borrow from file and arguments, which outlive the spawn call. The list starts
    // with the program's path and must end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return false;
    }
    // A session of its own: the client outlives the launcher and its terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // posix_spawn takes the path as given, with no second search through PATH.
    const int result = posix_spawn(&pid, file.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return result == 0;
}

}  // namespace kovra

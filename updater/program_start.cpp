/*
 * Starts a program in a session of its own and words a launch error for the user.
 * UpdatedProgramFile picks the file, StartInFolder starts it, and StartFailureReason translates
 * the number that posix_spawn returns, since that call reports errors by its result and not
 * through errno.
 */
#include "updater/program_start.h"

#include <spawn.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

extern char** environ;

namespace kovra::updater {

int StartInFolder(const std::string& folder, const std::string& file,
                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = file;
    argv.push_back(program.data());
    // argv needs writable char pointers, so the arguments are copied first. The copies must not be
    // resized after this, or the pointers in argv would dangle.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of folder happens in the child; the updater's own working folder stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int result =
        posix_spawn(&child, file.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

std::string UpdatedProgramFile(const std::string& folder, const std::string& code) {
    const std::filesystem::path withExe = std::filesystem::path(folder) / (code + ".exe");
    // With the error_code overload a failed lookup counts as "no such file" instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(withExe, error)) return withExe.string();
    return (std::filesystem::path(folder) / code).string();
}

std::string StartFailureReason(int error) {
    switch (error) {
        case ENOMEM:
        case EAGAIN:
            return "Falta de mem\xF3ria ou recursos do windows.";
        case ENOENT:
            return "Arquivo especificado n\xE3o encontrado";
        case ENOTDIR:
            return "Caminho especificado n\xE3o encontrado";
        default:
            return "Arquivo execut\xE1vel ou aplica\xE7\xE3o inv\xE1lida.";
    }
}

}  // namespace kovra::updater

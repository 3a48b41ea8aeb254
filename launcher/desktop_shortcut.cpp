/*
 * Writes a desktop entry for a program under the first free name in a desktop folder.
 * CreateDesktopShortcut finds the folder from the environment, and CreateDesktopShortcutIn derives
 * the base name and tries it with rising numbers, leaving the creation to SaveEntry. The mode
 * matters only once a name is taken. Message texts are in code page 1252, while paths and the
 * entry's own text stay UTF-8.
 */
#include "launcher/desktop_shortcut.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/code_page.h"
#include "foundation/message_port.h"
#include "launcher/desktop_entry.h"
#include "launcher/program_start.h"

extern char** environ;

namespace kovra {

namespace {

// Counts the names tried: the plain base, then the base with 1 to 99.
constexpr int kMostNumbers = 100;
const char* const kIconName = "kovra";

// Changes only a to z, so bytes of UTF-8 sequences and the length stay as they are, and a position
// found in the result fits the original text.
std::string AsciiUpper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

bool Exists(const std::filesystem::path& path) {
    // lstat does not follow links, so a dangling link counts as a taken name.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Reads XDG_DESKTOP_DIR="$HOME/..." from a user-dirs file.
std::string DesktopFolderFromUserDirs(const std::filesystem::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        // The key must start the line, which passes over comment lines. The first match decides,
        // even when its value turns out unusable.
        if (line.rfind(key, 0) != 0) {
            continue;
        }
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // With a home of /home/a, "$HOME/Mesa" becomes "/home/a/Mesa"; 5 is the length of "$HOME".
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        }
        // A value that is not an absolute path gives an empty result, which sends
        // UserDesktopFolder to its fallback. The empty test comes first because front() needs a
        // character.
        return value.empty() || value.front() != '/' ? std::string() : value;
    }
    return {};
}

// Desktops that ask before starting an entry they did not create take this
// mark as the user's consent; where there is no such tool, nothing happens.
void MarkTrusted(const std::string& file) {
    const char* path = std::getenv("PATH");
    // The empty first argument leaves out the look beside a program's own file, so only PATH
    // counts.
    const std::string gio = FindProgram("", "gio", path == nullptr ? "" : path);
    if (gio.empty()) {
        return;
    }
    const char* argv[] = {gio.c_str(), "set", file.c_str(), "metadata::trusted", "true", nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 go to /dev/null to keep the tool's output off the caller's terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child is waited for so that no zombie stays behind. Its status is not used: the entry
    // stands with or without the mark.
    if (posix_spawn(&pid, gio.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Creates the entry only where no file is: an existing one is never changed.
enum class SaveResult { kSaved, kTaken, kFailed };

SaveResult SaveEntry(const std::filesystem::path& path, const DesktopEntry& entry) {
    // O_EXCL joins the check and the creation in one step. A file that appeared after Exists said
    // the name was free gives EEXIST, reported as kTaken, and the caller goes on to another name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
    if (fd < 0) {
        return errno == EEXIST ? SaveResult::kTaken : SaveResult::kFailed;
    }
    const std::string text = DesktopEntryText(entry);
    // A short write counts as a failure too.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The mode asked at creation passes through the umask; the desktop wants
    // the owner's execute bit on entries it starts.
    ::fchmod(fd, 0755);
    // close comes first in the condition so that it runs even after a failed write; it can also
    // report a late write error. The file removed is the one this call created.
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return SaveResult::kFailed;
    }
    MarkTrusted(path.string());
    return SaveResult::kSaved;
}

std::string Quoted(const std::string& name) {
    return "\"" + Cp1252Text(name) + "\"";
}

}  // namespace

std::string ShortcutBaseName(const std::string& name) {
    std::string base = name;
    // The search uses an upper-cased copy and the erase the original, so the rest keeps its case:
    // "a.exe.bak" becomes "a.bak". A name of just ".exe" becomes empty, which the caller refuses.
    const std::size_t at = AsciiUpper(base).find(".EXE");
    if (at != std::string::npos) {
        base.erase(at, 4);
    }
    return base;
}

std::string UserDesktopFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return {};
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored as if it were unset.
    const std::filesystem::path configFolder = config != nullptr && *config == '/'
                                                   ? std::filesystem::path(config)
                                                   : std::filesystem::path(home) / ".config";
    const std::string fromFile = DesktopFolderFromUserDirs(configFolder / "user-dirs.dirs", home);
    return fromFile.empty() ? (std::filesystem::path(home) / "Desktop").string() : fromFile;
}

bool CreateDesktopShortcut(int mode, bool showMessages, const std::string& target,
                           const std::string& name) {
    return CreateDesktopShortcutIn(UserDesktopFolder(), mode, showMessages, target, name);
}

bool CreateDesktopShortcutIn(const std::string& desktopFolder, int mode, bool showMessages,
                             const std::string& target, const std::string& name) {
    const std::string file = target.empty() ? OwnProgramFile() : target;
    if (desktopFolder.empty() || file.empty()) {
        return false;
    }
    // The error_code form turns a folder that cannot be examined into a plain false instead of an
    // exception.
    std::error_code error;
    if (!std::filesystem::is_directory(desktopFolder, error)) {
        return false;
    }
    const std::filesystem::path targetPath(file);
    const std::string base = ShortcutBaseName(name.empty() ? targetPath.filename().string() : name);
    if (base.empty()) {
        return false;
    }

    std::string candidate = base;
    // Round n tries the name built at the end of the round before: n = 0 the base, n = 1 base1, n
    // = 99 base99.
    for (int n = 0; n < kMostNumbers; ++n) {
        const std::filesystem::path path =
            std::filesystem::path(desktopFolder) / (candidate + ".desktop");
        if (!Exists(path)) {
            // The entry takes the numbered name as well, so the label on the desktop matches the
            // file.
            const DesktopEntry entry{candidate, file, targetPath.parent_path().string(), kIconName,
                                     "Atalho criado pela aplica\xC3\xA7\xC3\xA3o"};
            const SaveResult saved = SaveEntry(path, entry);
            if (saved == SaveResult::kFailed) {
                return false;
            }
            if (saved == SaveResult::kSaved) {
                if (showMessages) {
                    ShowInformation("Atalho criado com sucesso :\r\rNome : " +
                                    Cp1252Text(candidate) + "\r\rDestino : " + Cp1252Text(file));
                }
                return true;
            }
            // Taken between the look and the creation: on to the next number.
        } else if (mode == kKeepExistingShortcut) {
            if (showMessages) {
                ShowInformation("Ja existe o atalho " + Quoted(candidate) +
                                " na \xE1rea de trabalho");
            }
            return false;
        } else if (mode == kAskForNumberedShortcut && n == 0) {
            // Asked in the first round only, so one yes covers all the numbers after it.
            // showMessages does not silence this question.
            const std::string question = "J\xE1 existe o atalho " + Quoted(candidate) +
                                         " na \xE1rea de trabalho.\r\rCriar um NOVO atalho ?\r\r"
                                         "(O atalho existente n\xE3o ser\xE1 modificado)";
            if (!AskWithCare('C', question, false)) {
                return false;
            }
        }
        // Built from base, not from candidate, or "Kovra1" would be followed by "Kovra12".
        candidate = base + std::to_string(n + 1);
    }
    return false;
}

}  // namespace kovra

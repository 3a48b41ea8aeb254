// The desktop shortcut shared by the system's programs. On Linux a shortcut
// is a ".desktop" entry in the user's desktop folder, named and numbered as
// the system names its shortcuts; an existing entry is never changed.
#pragma once

#include <string>

namespace kovra {

enum ShortcutMode {
    kKeepExistingShortcut = 1,  // an existing shortcut ends it
    kAskForNumberedShortcut = 2,
    // any other value: number silently
};

// target: the file started (empty: the running program's own file); name:
// the shortcut's name (empty: the target's file name), both local (UTF-8).
// Questions and messages go through the message port. False when nothing was
// created.
bool CreateDesktopShortcut(int mode, bool showMessages, const std::string& target,
                           const std::string& name);

// The same with the desktop folder given (tests, and callers that know it).
bool CreateDesktopShortcutIn(const std::string& desktopFolder, int mode, bool showMessages,
                             const std::string& target, const std::string& name);

// The user's desktop folder: XDG_DESKTOP_DIR from the user-dirs file of
// $XDG_CONFIG_HOME (else ~/.config), else ~/Desktop. Empty without a home.
std::string UserDesktopFolder();

// The shortcut's base name: the name with its first ".EXE" (any case) removed.
std::string ShortcutBaseName(const std::string& name);

}  // namespace kovra

// The freedesktop desktop entry that stands for a shortcut on Linux desktops:
// what the system's shortcut holds (target, working folder, icon,
// description) written as a ".desktop" file.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

struct DesktopEntry {
    std::string Name;    // UTF-8
    std::string Target;  // the program file
    std::string WorkingFolder;
    std::string Icon;         // an icon name or file
    std::string Description;  // UTF-8
};

// The file's text. The target is quoted for the Exec key and every value is
// escaped, so no file name can add keys or arguments.
std::string DesktopEntryText(const DesktopEntry& entry);

// A value of a string key: backslash, line breaks and tabs escaped.
std::string DesktopEntryValue(std::string_view text);
// One argument of the Exec key, quoted, with its reserved characters escaped.
std::string DesktopExecArgument(std::string_view argument);

}  // namespace kovra

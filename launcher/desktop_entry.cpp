#include "launcher/desktop_entry.h"

namespace kovra {

std::string DesktopEntryValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\r':
                value += "\\r";
                break;
            case '\t':
                value += "\\t";
                break;
            default:
                value += c;
        }
    }
    return value;
}

std::string DesktopExecArgument(std::string_view argument) {
    // Inside quotes, the Exec key reserves " ` $ and \ (each takes a
    // backslash); "%" starts a field code anywhere, so it is doubled.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string DesktopEntryText(const DesktopEntry& entry) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + DesktopEntryValue(entry.Name) + "\n";
    text += "Comment=" + DesktopEntryValue(entry.Description) + "\n";
    // The string value is unescaped before the Exec rules apply, so the
    // quoted argument's backslashes are escaped once more.
    text += "Exec=" + DesktopEntryValue(DesktopExecArgument(entry.Target)) + "\n";
    text += "Path=" + DesktopEntryValue(entry.WorkingFolder) + "\n";
    if (!entry.Icon.empty()) {
        text += "Icon=" + DesktopEntryValue(entry.Icon) + "\n";
    }
    text += "Terminal=false\n";
    return text;
}

}  // namespace kovra

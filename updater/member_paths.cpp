#include "updater/member_paths.h"

namespace kovra::updater {

std::optional<std::string> SafeMemberPath(std::string_view stored) {
    if (stored.empty() || stored.front() == '/' || stored.front() == '\\') return std::nullopt;
    std::string safe;
    std::string component;
    auto close = [&](bool separator) {
        if (component == "..") return false;
        if (!component.empty() && component != ".") {
            safe += component;
            if (separator) safe += '/';
        }
        component.clear();
        return true;
    };
    for (const char c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || c == ':') return std::nullopt;
        if (c == '/' || c == '\\') {
            if (!close(true)) return std::nullopt;
        } else {
            component += c;
        }
    }
    if (!close(false) || safe.empty()) return std::nullopt;
    return safe;
}

std::string MemberFileName(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.remove_suffix(1);
    const size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace kovra::updater

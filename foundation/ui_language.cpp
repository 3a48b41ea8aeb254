/*
 * Cuts the first non-empty of three locale values down to its language and region, or falls back
 * to the default.
 */
#include "foundation/ui_language.h"

#include <cstdlib>

namespace kovra {

std::string UiLanguage(std::string_view lcAll, std::string_view lcMessages, std::string_view lang) {
    std::string_view chosen = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    // "pt_PT.UTF-8@euro" is cut at index 5; without either character find_first_of gives npos and
    // the whole text stays.
    chosen = chosen.substr(0, chosen.find_first_of(".@"));
    if (chosen.empty() || chosen == "C" || chosen == "POSIX") {
        return std::string(kDefaultUiLanguage);
    }
    return std::string(chosen);
}

std::string UiLanguageOfEnvironment() {
    auto value = [](const char* name) -> std::string_view {
        const char* text = std::getenv(name);
        return text != nullptr ? text : "";
    };
    return UiLanguage(value("LC_ALL"), value("LC_MESSAGES"), value("LANG"));
}

}  // namespace kovra

#pragma once

// The language of the windows' own texts from the toolkit (standard buttons,
// file dialogs, input boxes): the user's locale, and Portuguese (Brazil) when
// no locale says otherwise, since the program itself speaks Portuguese.

#include <string>
#include <string_view>

namespace kovra {

inline constexpr std::string_view kDefaultUiLanguage = "pt_BR";

// The locale name ("pt_BR", "en_US", "es") from the environment's values, read
// in POSIX order: LC_ALL, then LC_MESSAGES, then LANG; the first one set wins.
// Its encoding and modifier ("pt_PT.UTF-8@euro") are dropped. None set, or
// "C" / "POSIX", gives kDefaultUiLanguage.
std::string UiLanguage(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);

// The same, from this process's environment.
std::string UiLanguageOfEnvironment();

}  // namespace kovra

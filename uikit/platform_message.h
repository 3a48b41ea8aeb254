#pragma once

// ShowPlatformMessage: a text in the platform's standard message box, with
// one OK button; its icon and title by the first letter of kind, upper-cased:
// "W" warning ("Advertência"), "E" error ("Erro"), "C" confirmation
// ("Confirmação"), any other information ("Informação"). Nothing is shown
// for a text that is empty once trimmed. Text and kind are cp1252.

#include <string_view>

namespace kovra {

void ShowPlatformMessage(std::string_view kind, std::string_view text);

}  // namespace kovra

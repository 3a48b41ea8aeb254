/*
 * Reduces a message's kind to one letter and hands it to the current port.
 */
#include "foundation/platform_message.h"

#include "foundation/message_port.h"
#include "foundation/text_rules.h"

namespace kovra {

void ShowPlatformMessage(std::string_view kind, std::string_view text) {
    if (IsBlank(text)) return;
    // front() needs a nonempty kind, so an empty one takes 'I' directly.
    const char letter = kind.empty() ? 'I' : UpperChar(kind.front());
    const char shown = letter == 'W' || letter == 'E' || letter == 'C' ? letter : 'I';
    CurrentMessagePort().Show(shown, text, false, -1, -1);
}

}  // namespace kovra

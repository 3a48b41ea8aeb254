#pragma once

// ShowPlatformMessage: the few texts the launcher and the updater show in a
// plain standard dialog (one OK button) rather than in the system's message
// dialog. The kind's first letter, upper-cased, picks title and icon: "W"
// warning, "E" error, "I" information, "C" confirmation, any other
// information. A text that is blank once trimmed shows nothing. It goes
// through the message port (message_port.h), so tests record it like every
// other message.

#include <string_view>

namespace kovra {

void ShowPlatformMessage(std::string_view kind, std::string_view text);

}  // namespace kovra

#pragma once
// The terminal's edge: the system keeps every text as cp1252 bytes, the
// terminal speaks UTF-8. Arguments come in through WireText, and everything
// printed goes out through TerminalText (JSON, which escapes its controls) or
// PrintableText (plain text); nothing else in the program converts.
//
// Neither function fails: a UTF-8 sequence that is broken, or a character
// that cp1252 cannot hold, becomes "?"; the five bytes cp1252 leaves
// undefined print as U+FFFD.

#include <string>
#include <string_view>

namespace kovra::cli {

// cp1252 bytes to UTF-8.
std::string TerminalText(std::string_view cp1252);
// cp1252 bytes to UTF-8 that cannot steer the terminal: control characters
// other than tab and line feed (C0, DEL and C1), which server data may carry
// to move the cursor, clear the screen or set the clipboard, print as U+FFFD.
std::string PrintableText(std::string_view cp1252);
// UTF-8 to cp1252 bytes.
std::string WireText(std::string_view utf8);

}  // namespace kovra::cli

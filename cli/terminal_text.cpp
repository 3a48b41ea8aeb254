/*
 * Converts between the system's cp1252 and the terminal's UTF-8; PrintableText also filters
 * controls, working on the bytes TerminalText has already converted.
 */
#include "cli/terminal_text.h"

#include "foundation/code_page.h"

namespace kovra::cli {

std::string TerminalText(std::string_view cp1252) {
    return Utf8Text(cp1252);
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsControl(unsigned char c) {
    // Carriage return counts as a control here, so texts must be split into lines before they come
    // this way.
    return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F;
}

// U+0080 to U+009F: 0xC2 followed by 0x80 to 0x9F.
bool IsC1Control(std::string_view utf8, std::size_t at) {
    if (static_cast<unsigned char>(utf8[at]) != 0xC2 || at + 1 >= utf8.size()) return false;
    const auto next = static_cast<unsigned char>(utf8[at + 1]);
    return next >= 0x80 && next <= 0x9F;
}

}  // namespace

std::string PrintableText(std::string_view cp1252) {
    const std::string utf8 = TerminalText(cp1252);
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Tested before the single bytes, since IsControl matches neither byte of the pair; the
        // extra step makes one replacement stand for both.
        if (IsC1Control(utf8, i)) {
            shown += kReplacement;
            ++i;
        } else if (IsControl(static_cast<unsigned char>(utf8[i]))) {
            shown += kReplacement;
        } else {
            shown += utf8[i];
        }
    }
    return shown;
}

std::string WireText(std::string_view utf8) {
    return Cp1252Text(utf8);
}

}  // namespace kovra::cli

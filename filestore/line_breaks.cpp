/*
 * Writes one escape for each break found in a single pass, and turns escapes back by plain
 * replacement.
 */
#include "filestore/line_breaks.h"

#include "foundation/text_rules.h"

namespace kovra {

std::string EscapeLineBreaks(std::string_view text, std::string_view escape) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out.push_back(c);
            continue;
        }
        out.append(escape);
        // Steps over the LF of a CR LF pair, so it gets one escape and not two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

std::string UnescapeLineBreaks(std::string_view text, std::string_view escape) {
    return ReplaceText(text, escape, "\r\n", false, true);
}

}  // namespace kovra

/*
 * Joins and splits the quoted value lists of a record, and swaps line breaks for an escape and
 * back. A lone CR or LF comes back from the round trip as CR LF.
 */
#include "dataclient/data_text.h"

#include "foundation/comma_list.h"

namespace kovra {

std::string DataText(const std::vector<std::string>& values) {
    return QuotedList("", values);
}

std::vector<std::string> DataTextValues(std::string_view text) {
    return SplitFields(text, ',', false, true);
}

std::string EscapeLineBreaks(std::string_view text, std::string_view escape) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // Skips the LF of a pair, so "a\r\nb" gets one escape and not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += escape;
        } else if (text[i] == '\n') {
            out += escape;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string UnescapeLineBreaks(std::string_view text, std::string_view escape) {
    // An empty escape would be found at every position without moving from forward, and the loop
    // below would not end.
    if (escape.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at; (at = text.find(escape, from)) != std::string_view::npos;
         from = at + escape.size()) {
        out.append(text.substr(from, at - from));
        out += "\r\n";
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace kovra

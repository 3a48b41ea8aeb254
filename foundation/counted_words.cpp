/*
 * Builds a count followed by its phrase, splitting the phrase at spaces and inflecting each word
 * by its ending. Endings are compared as bytes of a single-byte code page, so an accented letter
 * counts as one character.
 */
#include "foundation/counted_words.h"

#include <vector>

#include "foundation/comma_list.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string PluralWord(std::string_view word, bool plural) {
    std::string out = Trim(word);
    if (!plural || out.empty()) return out;
    if (out.size() > 2) {
        // The literals below are split after the hex escape because the following e or E would be
        // read as another hex digit.
        if (EndsWith(out, "\xE3o"))
            return out.substr(0, out.size() - 2) +
                   "\xF5"
                   "es";
        if (EndsWith(out, "\xC3O"))
            return out.substr(0, out.size() - 2) +
                   "\xD5"
                   "ES";
        if (EndsWith(out, "em")) return out.substr(0, out.size() - 1) + "ns";
    }
    switch (out.back()) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
            return out + "s";
        case 'A':
        case 'E':
        case 'I':
        case 'O':
        case 'U':
            return out + "S";
        default:
            return out;
    }
}

std::string CountText(long long number, std::string_view phrase) {
    std::string out = std::to_string(number);
    out.push_back(' ');
    bool first = true;
    for (const std::string& word : SplitFields(phrase, ' ', false, false)) {
        if (!first) out.push_back(' ');
        // The "|" must go after the plural step: as the last character it matches no ending, so
        // the word passes unchanged.
        out += RemoveChars(PluralWord(word, number != 1), "|");
        first = false;
    }
    return out;
}

}  // namespace kovra

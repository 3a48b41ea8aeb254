/*
 * Text helpers for single-byte text whose bytes above 127 are read as Latin-1. They work byte by
 * byte, keep no state, ignore the locale and return new strings. NormalizeText chains several of
 * them: trim, fold, filter if asked, collapse blanks. ReplaceText relies on upper-casing to keep
 * every position. A blank is the space character only, so tabs and line breaks are ordinary
 * characters here.
 */
#include "foundation/text_rules.h"

namespace kovra {

namespace {

// Where char is signed, byte 224 would compare as -32, so the range checks on accented letters
// need the unsigned value.
unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string CollapseBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A blank is skipped only if the last one kept is also a blank, so a single leading or
        // trailing blank remains.
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

char UpperChar(char c) {
    const unsigned char b = Byte(c);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    switch (b) {
        case 224:  // à
        case 225:  // á
        case 233:  // é
        case 237:  // í
        case 243:  // ó
        case 250:  // ú
            // In Latin-1 these capitals lie 32 below the small letters: 225 (á) becomes 193 (Á).
            return static_cast<char>(b - 32);
        default:
            return c;
    }
}

std::string UpperText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = UpperChar(c);
    return out;
}

// Unlike UpperText this leaves every byte above 127 alone, so á stays á.
std::string AsciiUpperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Gives the plain letter and keeps the case: 193 (Á) becomes 'A', 225 (á) becomes 'a'. A byte in
// none of the ranges is returned as it is, so the result can still lie outside ASCII, as with 252
// (ü).
char FoldAccent(char c) {
    const unsigned char b = Byte(c);
    if (b == 186 || (b >= 242 && b <= 245)) return 'o';
    if (b >= 192 && b <= 195) return 'A';
    if (b == 199) return 'C';
    if (b >= 200 && b <= 202) return 'E';
    if (b >= 204 && b <= 206) return 'I';
    if (b >= 210 && b <= 213) return 'O';
    if (b >= 217 && b <= 219) return 'U';
    if (b >= 224 && b <= 227) return 'a';
    if (b == 231) return 'c';
    if (b >= 232 && b <= 234) return 'e';
    if (b >= 236 && b <= 238) return 'i';
    if (b >= 249 && b <= 251) return 'u';
    return c;
}

// Each byte is folded, then upper-cased, then tested for dropping. In that order ç becomes c, then
// C, and passes the ASCII test; tested first, it would be lost.
std::string FoldText(std::string_view text, bool dropNonAscii, bool upper) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        char folded = FoldAccent(c);
        if (upper && folded >= 'a' && folded <= 'z') folded = static_cast<char>(folded - 'a' + 'A');
        // Zero bytes go as well, although they are within ASCII.
        if (dropNonAscii && (folded == 0 || Byte(folded) > 127)) continue;
        out.push_back(folded);
    }
    return out;
}

std::string NormalizeText(std::string_view text, bool keepOnlyAlnum, bool upper) {
    std::string folded = FoldText(Trim(text), true, upper);
    if (keepOnlyAlnum) {
        std::string kept;
        kept.reserve(folded.size());
        for (char c : folded) {
            if (c == ' ' || IsAsciiAlnum(c)) kept.push_back(c);
        }
        folded.swap(kept);
    }
    // Has to come last, because dropped bytes and filtered characters can bring blanks together.
    return CollapseBlanks(folded);
}

// Finds matches from left to right without overlap. The search runs on the source and never on the
// output, so a replacement that contains the search text cannot cause an endless loop.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                        bool ignoreCase, bool all) {
    // An empty needle would match at every position without moving from forward, and with all set
    // the loop would not end.
    if (find.empty()) return std::string(text);
    // UpperText maps byte to byte, so positions in the upper-cased copy are
    // positions in the original.
    const std::string haystack = ignoreCase ? UpperText(text) : std::string(text);
    const std::string needle = ignoreCase ? UpperText(find) : std::string(find);
    std::string out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = haystack.find(needle, from);
        if (at == std::string::npos) break;
        // Copied from the original text, not from the upper-cased haystack, so the unmatched parts
        // keep their case.
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + needle.size();
        if (!all) break;
    }
    // Adds the rest after the last match, or the whole text if there was none, as from is then
    // still 0.
    if (from < text.size()) out.append(text.substr(from));
    return out;
}

std::string RemoveChars(std::string_view text, std::string_view set) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (set.find(c) == std::string_view::npos) out.push_back(c);
    }
    return out;
}

std::string TrimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string();
    const std::size_t last = text.find_last_not_of(' ');
    // A non-blank character exists here, so last is valid. For "  a b  " first is 2 and last is 4,
    // which gives the 3 characters "a b".
    return std::string(text.substr(first, last - first + 1));
}

// An empty text counts as blank too.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace kovra

/*
 * Converts both ways through single code points. Utf8Text() widens each byte with UnicodeOf() and
 * writes it with AppendUtf8(); Cp1252Text() decodes with NextUtf8Character() and narrows with
 * Cp1252Byte(). kHighControls serves both directions, and the two public character functions
 * answer none where Cp1252Text() puts "?".
 */
#include "foundation/code_page.h"

namespace kovra {

namespace {

// Unicode of the cp1252 bytes 0x80..0x9F (0 where the code page has none).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t UnicodeOf(unsigned char byte, char32_t undefined) {
    if (byte < 0x80 || byte > 0x9F) return byte;
    const char16_t mapped = kHighControls[byte - 0x80];
    return mapped != 0 ? mapped : undefined;
}

char ByteOf(char32_t c) {
    return Cp1252Byte(c).value_or('?');
}

// Three bytes are the longest form written, enough for the table's values; a caller's undefined
// must therefore lie below 0x10000. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// A broken sequence reads as "?".
char32_t NextCharacter(std::string_view text, std::size_t& i) {
    return NextUtf8Character(text, i).value_or(U'?');
}

}  // namespace

std::optional<char32_t> NextUtf8Character(std::string_view text, std::size_t& i) {
    // i must be below text.size(); the lead byte is read unchecked.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (more == 0 || lead > 0xF4) return std::nullopt;
    char32_t c = lead & (0x3F >> more);
    std::size_t k = i;
    for (int n = 0; n < more; ++n, ++k) {
        if (k >= text.size() || (static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
    }
    constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    // Rejects values that a shorter form could hold: C0 80 decodes to 0, below the 0x80 where
    // two-byte forms start.
    if (c < kSmallest[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i = k;
    return c;
}

std::optional<char> Cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

std::string Utf8Text(std::string_view cp1252, char32_t undefined) {
    std::string utf8;
    utf8.reserve(cp1252.size());
    for (char c : cp1252)
        AppendUtf8(utf8, UnicodeOf(static_cast<unsigned char>(c), undefined));
    return utf8;
}

std::string Cp1252Text(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    // No increment is needed: each call moves i at least one byte, so the loop ends.
    for (std::size_t i = 0; i < utf8.size();)
        text.push_back(ByteOf(NextCharacter(utf8, i)));
    return text;
}

}  // namespace kovra

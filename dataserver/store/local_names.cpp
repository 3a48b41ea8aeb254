/*
 * Converts file names between cp1252 and UTF-8, with Unicode code points as the step in between,
 * and folds case on the cp1252 bytes. Going to UTF-8 always succeeds; coming back yields nothing
 * at the first malformed sequence or character without a byte. Unassigned bytes keep their own
 * number as code point, so any cp1252 text survives the round trip.
 */
#include "dataserver/store/local_names.h"

#include <array>
#include <cstdint>

namespace kovra::server {

namespace {

// Code points of cp1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes,
// which are kept as the matching C1 control characters.
constexpr std::array<std::uint16_t, 32> kHighTable = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t CodePointOf(unsigned char byte) {
    // Outside 0x80 to 0x9F the byte is its own code point. Inside, 0x80 becomes 0x20AC, while the
    // unassigned 0x81 stays 0x81.
    if (byte >= 0x80 && byte <= 0x9F && kHighTable[byte - 0x80] != 0) {
        return kHighTable[byte - 0x80];
    }
    return byte;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are enough, since the largest code point in the table is 0x2122. For
        // example, 0x20AC is written as E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<char> ByteOf(std::uint32_t cp) {
    // Zero is answered here, so it cannot match the 0 markers in the search below. Code point 0x80
    // does reach the search and finds no byte, because byte 0x80 stands for 0x20AC.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == cp) return static_cast<char>(0x80 + i);
        if (kHighTable[i] == 0 && cp == 0x80 + i) return static_cast<char>(cp);
    }
    return std::nullopt;
}

// Decodes one UTF-8 sequence at text[i]; nothing on a malformed one.
std::optional<std::uint32_t> NextCodePoint(std::string_view text, std::size_t& i) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t cp = lead;
    if (lead >= 0x80) {
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else {
            // Stray continuation bytes and the leads of four-byte sequences end here; characters
            // that need four bytes have no place in cp1252 anyway.
            return std::nullopt;
        }
    }
    // The lead and its extra bytes must all be present: a two-byte lead as the last byte leaves 1,
    // which is not more than extra, and is refused. The index moves only on success.
    if (text.size() - i <= extra) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
        auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return cp;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto cp = NextCodePoint(text, i);
        if (!cp) return std::nullopt;
        auto byte = ByteOf(*cp);
        if (!byte) return std::nullopt;
        out += *byte;
    }
    return out;
}

std::string FileNameFold(std::string_view cp1252) {
    std::string out(cp1252);
    for (char& c : out) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') {
            c = static_cast<char>(byte - 32);
        } else if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) {
            // The capital lies 32 lower, as 0xE9 to 0xC9; 0xF7 is the division sign and has no
            // capital.
            c = static_cast<char>(byte - 32);
        } else if (byte == 0x9A || byte == 0x9C || byte == 0x9E) {
            // These three lie only 16 above their capitals: 0x9A becomes 0x8A.
            c = static_cast<char>(byte - 16);  // š œ ž
        } else if (byte == 0xFF) {
            // Taking off 32 would give 0xDF, a different letter, so this one has its own target.
            c = static_cast<char>(0x9F);  // ÿ
        }
    }
    return out;
}

}  // namespace kovra::server

#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra::cli {
namespace {

struct Case {
    std::string cp1252;
    std::string utf8;
};

TEST(TerminalTextTest, SystemTextsReachTheTerminalAsUtf8) {
    const Case cases[] = {
        {"Usu\xE1rio n\xE3o Informado.", "Usu\xC3\xA1rio n\xC3\xA3o Informado."},
        {"Notifica\xE7\xF5"
         "es",
         "Notifica\xC3\xA7\xC3\xB5"
         "es"},
        {"\x80 \x9F \xA0 \xFF", "\xE2\x82\xAC \xC5\xB8 \xC2\xA0 \xC3\xBF"},
        {"\x81\x8D\x8F\x90\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\r\n", "\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalText(c.cp1252), c.utf8) << c.cp1252;
}

TEST(TerminalTextTest, ArgumentsReachTheSystemAsCp1252) {
    const Case cases[] = {
        {"Rescis\xE3o", "Rescis\xC3\xA3o"},
        {"\x80", "\xE2\x82\xAC"},
        // Outside cp1252: a Cyrillic letter, a CJK one, an emoji.
        {"??", "\xD0\x96\xE4\xB8\xAD"},
        {"?", "\xF0\x9F\x98\x80"},
        // Broken sequences: a lone continuation byte, a cut sequence, an
        // overlong slash, a surrogate; the bytes after them still count.
        {"?a",
         "\x80"
         "a"},
        {"?a",
         "\xC3"
         "a"},
        {"?"
         "?/",
         "\xC0\xAF/"},
        {"???x", "\xED\xA0\x80x"},
        {"?", "\xF5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WireText(c.utf8), c.cp1252) << c.utf8;
}

TEST(TerminalTextTest, EveryDefinedCp1252ByteSurvivesTheRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            EXPECT_EQ(WireText(TerminalText(byte)), "?") << b;
        } else {
            EXPECT_EQ(WireText(TerminalText(byte)), byte) << b;
        }
    }
}

// Server data printed as text must not reach the terminal as commands:
// clipboard writes (OSC 52), screen clears, title changes, a bell.
TEST(TerminalTextTest, PrintedTextsCarryNoControlCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"\x1B]52;c;ZWNobyBvd25lZA==\x07", r + "]52;c;ZWNobyBvd25lZA==" + r},
        {"\x1B[2J\x1B[H", r + "[2J" + r + "[H"},
        {std::string("a\0b\x7F", 4), "a" + r + "b" + r},
        {"\x01\x08\x0B\x0C\x1F", r + r + r + r + r},
        {"\r", r},
        // What is kept: tab, line feed, and every printable cp1252 character
        // (cp1252 has no C1 controls; its five holes print as U+FFFD).
        {"a\tb\nc", "a\tb\nc"},
        {"\x80\x9F\xA0\xFF", "\xE2\x82\xAC\xC5\xB8\xC2\xA0\xC3\xBF"},
        {"Rescis\xE3o", "Rescis\xC3\xA3o"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintableText(c.cp1252), c.utf8) << c.cp1252;
    for (int b = 0; b < 256; ++b) {
        const std::string shown = PrintableText(std::string(1, static_cast<char>(b)));
        for (const char c : shown) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE((byte >= 0x20 && byte != 0x7F) || byte == '\t' || byte == '\n') << b;
        }
        EXPECT_EQ(shown.find("\xC2\x80"), std::string::npos) << b;
    }
}

}  // namespace
}  // namespace kovra::cli

/*
 * Checks that ToQString and FromQString undo each other on cp1252 text, and that FromQString
 * writes a question mark for a character the code page lacks.
 */
#include "uikit/qt_text.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(QtText, Cp1252TextsCrossBothWays) {
    struct Case {
        std::string cp1252;
        QString shown;
    };
    // Byte 0x80 is the euro sign in cp1252 but a control character in Latin-1, so the last case
    // tells the two apart.
    const Case cases[] = {
        {"", ""},
        {"Mensagens em Aberto", "Mensagens em Aberto"},
        {"T\xF3pico", QString::fromUtf8("T\xC3\xB3pico")},
        {"Conex\xE3o", QString::fromUtf8("Conex\xC3\xA3o")},
        {"\x80 100", QString::fromUtf8("\xE2\x82\xAC 100")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToQString(c.cp1252), c.shown);
        EXPECT_EQ(FromQString(c.shown), c.cp1252);
    }
}

TEST(QtText, CharactersOutsideCp1252BecomeQuestionMarks) {
    // The literal is split because "b" is a hex digit and would extend the escape before it. The
    // three bytes form one character, hence one question mark.
    EXPECT_EQ(FromQString(QString::fromUtf8("a\xE4\xB8\xAD"
                                            "b")),
              "a?b");
}

}  // namespace
}  // namespace kovra

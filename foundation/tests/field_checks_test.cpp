/*
 * Checks how UTF-8 input is turned into the Windows-1252 text that records store, or refused with
 * a Portuguese message. Line fields are the strictest, text fields also allow tabs, quotes, bars
 * and line breaks, and file names are repaired instead of refused for their characters. Each check
 * returns one result holding the problem, its position, the message and the converted text.
 */
#include "foundation/field_checks.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

constexpr TextField kComplement{"Complemento", 10};
// A limit of 0 means that the length is not checked.
constexpr TextField kUnlimited{"Texto", 0};

// Position counts characters from 1, not bytes. A null Message means that the exact wording is not
// compared.
struct RefusedCase {
    const char* Name;
    const char* Utf8;
    FieldProblem Problem;
    char32_t Character;
    int32_t Position;
    const char* Message;
};

TEST(LineFieldTest, RefusesWhatTheListCannotKeepNamingTheFirstOffence) {
    // In the first case the emoji is the fourth character, after "ok" and a space, and is reported
    // although another refused character follows. In "broken UTF-8" the first two bytes form one
    // character, so the stray byte is at 2. The long text has six two-byte letters and five plain
    // ones: 17 bytes, but 11 characters against a limit of 10. A refused quote is shown between
    // single quotes and a refused bar between double ones.
    const RefusedCase cases[] = {
        {"emoji", "ok \xF0\x9F\x98\x80 \xE4\xB8\xAD", FieldProblem::kCharacter, 0x1F600, 4,
         "Complemento : caractere U+1F600 n\xE3o permitido (posi\xE7\xE3o 4)."},
        {"chinese", "\xE4\xB8\xAD", FieldProblem::kCharacter, 0x4E2D, 1,
         "Complemento : caractere U+4E2D n\xE3o permitido (posi\xE7\xE3o 1)."},
        {"quote", "a\"b", FieldProblem::kCharacter, U'"', 2,
         "Complemento : caractere '\"' n\xE3o permitido (posi\xE7\xE3o 2)."},
        {"bar", "a|b", FieldProblem::kCharacter, U'|', 2,
         "Complemento : caractere \"|\" n\xE3o permitido (posi\xE7\xE3o 2)."},
        {"line feed", "a\nb", FieldProblem::kCharacter, U'\n', 2,
         "Complemento : caractere U+000A (quebra de linha) n\xE3o permitido "
         "(posi\xE7\xE3o 2)."},
        {"carriage return", "\r", FieldProblem::kCharacter, U'\r', 1, nullptr},
        {"tab", "a\tb", FieldProblem::kCharacter, U'\t', 2, nullptr},
        {"escape", "\x1B[2J", FieldProblem::kCharacter, 0x1B, 1, nullptr},
        {"C1 control", "\xC2\x85", FieldProblem::kCharacter, 0x85, 1, nullptr},
        {"broken UTF-8", "\xC3\xA7\xC3", FieldProblem::kBrokenText, 0, 2,
         "Complemento : texto que n\xE3o \xE9 UTF-8 (posi\xE7\xE3o 2)."},
        {"cp1252 byte", "a\xE7", FieldProblem::kBrokenText, 0, 2, nullptr},
        {"too long", "\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7xxxxx",
         FieldProblem::kTooLong, 0, 11,
         "Complemento : no m\xE1ximo 10 caracteres (o texto tem 11)."},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const FieldCheck check = CheckLineField(kComplement, c.Utf8);
        EXPECT_EQ(check.Problem, c.Problem);
        EXPECT_EQ(check.Position, c.Position);
        // A refused field hands back no text, so a caller cannot store half of it by mistake.
        EXPECT_TRUE(check.Text.empty());
        // Only this problem names a character; the 0 in the other rows is a filler and is not
        // compared.
        if (c.Problem == FieldProblem::kCharacter) {
            EXPECT_EQ(check.Character, c.Character);
        }
        if (c.Message != nullptr) {
            EXPECT_EQ(check.Message, c.Message);
        }
        EXPECT_FALSE(check.Message.empty());
    }
}

TEST(LineFieldTest, AcceptsEveryCp1252CharacterUpToTheLimit) {
    struct Case {
        const char* Utf8;
        const char* Cp1252;
    } cases[] = {
        {"", ""},
        {"A\xC3\xA7\xC3\xA3o \xE2\x82\xAC 5", "A\xE7\xE3o \x80 5"},  // Ação € 5
        {"\xE2\x80\x9Cx\xE2\x80\x9D", "\x93x\x94"},                  // curly quotes are kept
        {"1234567890", "1234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Utf8);
        const FieldCheck check = CheckLineField(kComplement, c.Utf8);
        EXPECT_TRUE(check.Passed()) << check.Message;
        EXPECT_EQ(check.Text, c.Cp1252);
        EXPECT_TRUE(check.Message.empty());
    }
}

TEST(TextFieldTest, KeepsLineBreaksAsTheFormatStoresThem) {
    struct Case {
        const char* Utf8;
        const char* Cp1252;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\n\nb\r\n", "a\r\n\r\nb\r\n"},
        {"col\tcol \"quoted\" | bar", "col\tcol \"quoted\" | bar"},
        {"%m", "%m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Utf8);
        const FieldCheck check = CheckTextField(kUnlimited, c.Utf8);
        EXPECT_TRUE(check.Passed()) << check.Message;
        EXPECT_EQ(check.Text, c.Cp1252);
    }
}

TEST(TextFieldTest, RefusesCharactersAndTheFormatsOwnMarks) {
    // The format uses "%m%j" and "&m&j" as its own marks, so typed text may not contain them. The
    // position is where the mark begins: in "um%m%jdois" that is 3.
    const RefusedCase cases[] = {
        {"emoji", "Oi \xF0\x9F\x91\x8B", FieldProblem::kCharacter, 0x1F44B, 4, nullptr},
        {"bell", "a\x07", FieldProblem::kCharacter, 0x07, 2, nullptr},
        {"line mark", "um%m%jdois", FieldProblem::kMark, 0, 3,
         "Texto : a sequ\xEAncia \"%m%j\" n\xE3o pode ser gravada (posi\xE7\xE3o 3)."},
        {"break mark", "&m&j", FieldProblem::kMark, 0, 1, nullptr},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const FieldCheck check = CheckTextField(kUnlimited, c.Utf8);
        EXPECT_EQ(check.Problem, c.Problem);
        EXPECT_EQ(check.Position, c.Position);
        if (c.Message != nullptr) {
            EXPECT_EQ(check.Message, c.Message);
        }
    }
}

TEST(StorableFileNameTest, ReplacesWhatANameCannotHoldAndSaysSo) {
    struct Case {
        const char* Utf8;
        const char* Stored;
        bool Replaced;
    } cases[] = {
        {"rescis\xC3\xA3o.pdf", "rescis\xE3o.pdf", false},
        {"\xF0\x9F\x98\x80 foto.jpg", "_ foto.jpg", true},
        {"\xE5\xA0\xB1\xE5\x91\x8A.txt", "__.txt", true},
        {"a\"b|c.txt", "a_b_c.txt", true},
        {"a\\b/c:d", "a_b_c_d", true},
        {"bad\xFF.txt", "bad_.txt", true},
        {"line\nbreak", "line_break", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Utf8);
        const FieldCheck check = StorableFileName({"Anexo", 255}, c.Utf8);
        // A replacement is not a failure: the check passes, and Replaced is what tells the caller
        // that the name differs from the one given.
        EXPECT_TRUE(check.Passed());
        EXPECT_EQ(check.Text, c.Stored);
        EXPECT_EQ(check.Replaced, c.Replaced);
    }
}

TEST(StorableFileNameTest, ANameLongerThanTheFieldIsRefused) {
    // Length is not repaired by cutting the name short; 256 characters against 255 are refused.
    const FieldCheck check = StorableFileName({"Anexo", 255}, std::string(256, 'a'));
    EXPECT_EQ(check.Problem, FieldProblem::kTooLong);
    EXPECT_EQ(check.Message, "Anexo : no m\xE1ximo 255 caracteres (o texto tem 256).");
}

}  // namespace
}  // namespace kovra

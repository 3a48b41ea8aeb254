/*
 * Tests the text form of the settings: key paths are normalized, typed values are set, serialized,
 * parsed back and looked up. Integers and texts must stay distinct on the way, and lookups ignore
 * case. A hand-written file loses only the lines that make no sense, while names and paths that
 * would break the line format are refused.
 */
#include "foundation/settings_document.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(SettingsDocumentTest, KeyPathsAreNormalized) {
    EXPECT_EQ(SettingsDocument::NormalizeKeyPath("\\Software\\Norvane"), "\\Software\\Norvane");
    // The missing leading backslash is added, the doubled one reduced and the trailing one
    // dropped.
    EXPECT_EQ(SettingsDocument::NormalizeKeyPath("Software\\\\Norvane\\"), "\\Software\\Norvane");
    EXPECT_EQ(SettingsDocument::NormalizeKeyPath("\\Forms\\Kovra\\TMain Form"),
              "\\Forms\\Kovra\\TMain Form");
    // A path without any key name gives no result, rather than an empty path.
    EXPECT_FALSE(SettingsDocument::NormalizeKeyPath("\\"));
    EXPECT_FALSE(SettingsDocument::NormalizeKeyPath(""));
    EXPECT_FALSE(SettingsDocument::NormalizeKeyPath("\\A]\n[\\B"));
    EXPECT_FALSE(SettingsDocument::NormalizeKeyPath("\\A\\B\r"));
}

TEST(SettingsDocumentTest, ValuesKeepTheirTypesAndBytes) {
    SettingsDocument document;
    // Quote, backslash, line break, control byte and brackets could each be mistaken for part of
    // the format. The blank after \x01 ends the hex escape.
    const std::string tricky = "a\"b\\c\r\nd\x01 N\xE3o ]=[x";
    document.Set("\\Software\\Norvane", "novopadraocor", SettingsValue{false, "", -7});
    document.Set("\\Software\\Norvane\\USUARIOKOVRA", "USUARIO", SettingsValue{true, tricky, 0});
    // Digits stored as text must come back as text, so the serialized form has to differ from that
    // of an integer.
    document.Set("\\Software\\Norvane\\USUARIOKOVRA", "NUMERO", SettingsValue{true, "123", 0});
    const SettingsDocument back = SettingsDocument::Parse(document.Serialize());
    const SettingsValue* integer = back.Find("\\SOFTWARE\\norvane", "NovoPadraoCor");
    ASSERT_NE(integer, nullptr);
    EXPECT_FALSE(integer->IsText);
    EXPECT_EQ(integer->Integer, -7);
    const SettingsValue* text = back.Find("\\Software\\Norvane\\USUARIOKOVRA", "usuario");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsText);
    EXPECT_EQ(text->Text, tricky);
    const SettingsValue* digits = back.Find("\\Software\\Norvane\\USUARIOKOVRA", "NUMERO");
    ASSERT_NE(digits, nullptr);
    EXPECT_TRUE(digits->IsText);
    // Serializing the parsed copy gives the same bytes, so loading and saving alone does not alter
    // a file.
    EXPECT_EQ(document.Serialize(), back.Serialize());
}

TEST(SettingsDocumentTest, ReadsHandEditedFilesLeniently) {
    const SettingsDocument document = SettingsDocument::Parse(
        "; comment\r\n"
        "orphan=1\n"
        "[\\Software\\Norvane]\r\n"
        "novopadraocor=3\r\n"
        "USUARIO=joao\n"
        "grande=99999999999\n"
        "novopadraocor=4\n"
        "no equals sign\n"
        "[broken\n"
        "lost=1\n"
        "[\\Software\\Norvane\\X]\n"
        "quote=\"unclosed \\\" text\n");
    // When a name occurs twice the first entry wins, so 3 is found and not 4; the carriage return
    // is not taken into the number.
    EXPECT_EQ(document.Find("\\Software\\Norvane", "novopadraocor")->Integer, 3);
    EXPECT_EQ(document.Find("\\Software\\Norvane", "USUARIO")->Text, "joao");
    // 99999999999 is beyond the 32-bit range and is kept as text instead of being cut.
    EXPECT_TRUE(document.Find("\\Software\\Norvane", "grande")->IsText);
    // The unclosed header ends the current section, so entries after it are dropped until the next
    // good header.
    EXPECT_EQ(document.Find("\\Software\\Norvane", "lost"), nullptr);
    EXPECT_EQ(document.Find("\\Software\\Norvane", "orphan"), nullptr);
    // Without a closing quote the text runs to the end of the line, and its escapes are still
    // decoded.
    EXPECT_EQ(document.Find("\\Software\\Norvane\\X", "quote")->Text, "unclosed \" text");
}

TEST(SettingsDocumentTest, NamesThatCannotFitOnALineAreRefused) {
    SettingsDocument document;
    for (const char* name : {"", "a=b", "[x", ";x", "a\nb"}) {
        EXPECT_FALSE(SettingsDocument::IsValidName(name)) << name;
        document.Set("\\K", name, SettingsValue{});
    }
    // Set ignores a refused name completely and does not leave an empty section behind.
    EXPECT_FALSE(document.HasSection("\\K"));
    EXPECT_TRUE(SettingsDocument::IsValidName("Width0"));
}

}  // namespace
}  // namespace kovra

/*
 * Checks three small text helpers: the key made from an office user's number, the path of a file
 * under the messaging folder, and the joining of several lines into one.
 */
#include "messaging/kovra_folder.h"

#include <gtest/gtest.h>

#include "messaging/single_line.h"

namespace kovra {
namespace {

struct KeyCase {
    int32_t number;
    const char* key;
};

TEST(UserKeyTest, FiveZeroPaddedDigitsAfterThePrefix) {
    // Numbers outside 1 to 99999 give an empty key, never a shortened one.
    const KeyCase cases[] = {
        {7, "USRCTB00007"}, {1, "USRCTB00001"}, {99999, "USRCTB99999"}, {0, ""},
        {-3, ""},           {100000, ""},  // would not fit the 11-character fields
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(UserKey(c.number), c.key) << c.number;
}

TEST(KovraFileTest, NamesLieUnderTheMessagingFolder) {
    // The argument brings its own leading backslash; the folder name is simply put before it.
    EXPECT_EQ(KovraFile("\\KovraUsuarios\\KovraUsuario.Dat"),
              "Kovra\\KovraUsuarios\\KovraUsuario.Dat");
}

struct LineCase {
    const char* text;
    const char* line;
};

TEST(SingleLineTest, EveryFormOfLineBreakBecomesOneBlank) {
    // A \r\n pair counts as one break, but \n\r counts as two and gives two blanks. Nothing is
    // trimmed, so a lone break leaves one blank.
    const LineCase cases[] = {
        {"Folha\r\nMensal", "Folha Mensal"},
        {"Folha\nMensal", "Folha Mensal"},
        {"Folha\rMensal", "Folha Mensal"},
        {"a\r\n\r\nb", "a  b"},
        {"a\n\rb", "a  b"},
        {"sem quebra", "sem quebra"},
        {"\r\n", " "},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(SingleLine(c.text), c.line);
}

}  // namespace
}  // namespace kovra

/*
 * Tests the text helpers on single-byte Latin-1 text: upper-casing, accent folding, normalizing,
 * replacing and trimming. Accented letters are written as byte escapes, so the tests do not depend
 * on the encoding of the source. Folding is compared for all 256 byte values, replacement runs
 * through a table of cases, and the rest is shown by single examples.
 */
#include "foundation/text_rules.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(UpperTextTest, UpperCasesAsciiAndSixAccentedLettersOnly) {
    EXPECT_EQ(UpperText("a\xE7\xE3o"), "A\xE7\xE3O");  // ação -> AçãO
    EXPECT_EQ(UpperText("\xE0\xE1\xE9\xED\xF3\xFA"), "\xC0\xC1\xC9\xCD\xD3\xDA");
    // These letters (â ã ç ê õ ü ÿ) are outside the six and stay as they are.
    EXPECT_EQ(UpperText("\xE2\xE3\xE7\xEA\xF5\xFC\xFF"), "\xE2\xE3\xE7\xEA\xF5\xFC\xFF");
    // The characters next to the letter ranges, "{" after z, "`" before a and "@" before A, would
    // expose a bound that is off by one.
    EXPECT_EQ(UpperText("az{`@Z09"), "AZ{`@Z09");
}

TEST(UpperTextTest, LongTextIsUpperCasedThroughout) {
    const std::string text(300, 'q');
    EXPECT_EQ(UpperText(text), std::string(300, 'Q'));
}

TEST(FoldAccentTest, EveryByteFollowsTheTable) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        char expected = c;
        // Bytes in none of these ranges, such as 228 (ä) and 241 (ñ), must come back unchanged.
        if (b == 186 || (b >= 242 && b <= 245))
            expected = 'o';
        else if (b >= 192 && b <= 195)
            expected = 'A';
        else if (b == 199)
            expected = 'C';
        else if (b >= 200 && b <= 202)
            expected = 'E';
        else if (b >= 204 && b <= 206)
            expected = 'I';
        else if (b >= 210 && b <= 213)
            expected = 'O';
        else if (b >= 217 && b <= 219)
            expected = 'U';
        else if (b >= 224 && b <= 227)
            expected = 'a';
        else if (b == 231)
            expected = 'c';
        else if (b >= 232 && b <= 234)
            expected = 'e';
        else if (b >= 236 && b <= 238)
            expected = 'i';
        else if (b >= 249 && b <= 251)
            expected = 'u';
        EXPECT_EQ(FoldAccent(c), expected) << "byte " << b;
    }
}

TEST(FoldTextTest, DropsWhatStaysOutsideAsciiAndUpperCasesOnRequest) {
    // The sign º becomes "o" before non-ASCII bytes are dropped, which is why it survives as "No".
    EXPECT_EQ(FoldText("A\xE7\xE3o N\xBA 5", true, false), "Acao No 5");
    EXPECT_EQ(FoldText("A\xE7\xE3o N\xBA 5", true, true), "ACAO NO 5");
    // ü is not folded: kept without dropNonAscii, dropped with it.
    EXPECT_EQ(FoldText("m\xFC", false, false), "m\xFC");
    // The explicit length 4 is needed, since a string built from the literal alone would end at
    // the zero byte. Both that byte and ü are dropped.
    EXPECT_EQ(FoldText(std::string("m\xFC\0x", 4), true, false), "mx");
}

TEST(NormalizeTextTest, TrimsFoldsFiltersAndCollapsesBlanks) {
    EXPECT_EQ(NormalizeText("  Jos\xE9   da-Silva!  ", false, true), "JOSE DA-SILVA!");
    // The hyphen is removed without leaving a blank, so "da-Silva" closes up to "daSilva".
    EXPECT_EQ(NormalizeText("  Jos\xE9   da-Silva!  ", true, false), "Jose daSilva");
    // Removing the hyphen leaves two blanks side by side, which have to be collapsed afterwards.
    EXPECT_EQ(NormalizeText("a - b", true, false), "a b");
}

// The fields follow the parameter order of ReplaceText with the expected result last. The cases
// fill them by position, so reordering fields changes what the cases mean.
struct ReplaceCase {
    const char* text;
    const char* find;
    const char* replacement;
    bool ignoreCase;
    bool all;
    const char* expected;
};

class ReplaceTextTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTextTest, Replaces) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceText(c.text, c.find, c.replacement, c.ignoreCase, c.all), c.expected);
}

// In "aaa" the match at 0 becomes "a" and one "a" is left over, giving "aa": inserted text is not
// searched again. An empty search text leaves the input unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceTextTest,
                         ::testing::Values(ReplaceCase{"abcabc", "b", "X", false, false, "aXcabc"},
                                           ReplaceCase{"abcabc", "b", "X", false, true, "aXcaXc"},
                                           ReplaceCase{"abcABC", "B", "", true, true, "acAC"},
                                           ReplaceCase{"abcABC", "B", "", false, true, "abcAC"},
                                           ReplaceCase{"aaa", "aa", "a", false, true, "aa"},
                                           ReplaceCase{"\r\nx\r\n", "\r\n", "%m%j", false, true,
                                                       "%m%jx%m%j"},
                                           ReplaceCase{"x\xE1x", "\xC1", "a", true, false, "xax"},
                                           ReplaceCase{"abc", "", "X", false, true, "abc"},
                                           ReplaceCase{"", "a", "X", false, true, ""}));

TEST(RemoveCharsTest, RemovesEveryCharacterOfTheSet) {
    // The second argument is a set of single characters, not a sequence to be matched.
    EXPECT_EQ(RemoveChars("a\"b|c\r\nd", "\"|\r\n"), "abcd");
    EXPECT_EQ(RemoveChars("abc", ""), "abc");
}

TEST(TrimTest, RemovesBlanksOnly) {
    EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
    EXPECT_EQ(TrimRight("  a b  "), "  a b");
    EXPECT_EQ(Trim("  a b  "), "a b");
    // A tab does not count as a blank.
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(Trim("    "), "");
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank(" x "));
}

}  // namespace
}  // namespace kovra

/*
 * Checks the quoted, comma-separated list format from both sides: QuotedList writes it, while
 * SplitFields and FieldOf read it. Tables of cases drive the two readers, and a round trip checks
 * that SplitFields gets back what QuotedList wrote. ListItem is tested apart, on a list already
 * split.
 */
#include "foundation/comma_list.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

using Fields = std::vector<std::string>;

// Double quotes, bars and line breaks are removed rather than escaped, so a"b is written as ab and
// cannot be read back in full. A blank name counts as no name, and any other is put in front with
// an equals sign.
TEST(QuotedListTest, QuotesEveryValueAndStripsForbiddenCharacters) {
    EXPECT_EQ(QuotedList("", {"a\"b", "c|d"}), "\"ab\",\"cd\"");
    EXPECT_EQ(QuotedList("  ", {"x"}), "\"x\"");
    EXPECT_EQ(QuotedList("HISTDOWNLOAD", {"1", "", "l1\r\nl2"}),
              "HISTDOWNLOAD=\"1\",\"\",\"l1l2\"");
    EXPECT_EQ(QuotedList("", {}), "");
}

// keepEmpty matters only for bare empty fields: a,,c loses its middle field without it, while a
// quoted empty field stays either way. Even with it, the trailing separator of a,b, adds no third
// field.
struct SplitCase {
    const char* text;
    char separator;
    bool keepEmpty;
    bool quotes;
    Fields expected;
};

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, Splits) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitFields(c.text, c.separator, c.keepEmpty, c.quotes), c.expected) << c.text;
}

// With quotes on, a closing quote ends the field. In ab"cd"ef,g the text before the quote joins
// the quoted part as abcd, and ef starts a new field. The other kind of quote inside is plain
// text, as in d'Avila.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFieldsTest,
    ::testing::Values(SplitCase{"\"a\",\"\",c", ',', false, true, {"a", "", "c"}},
                      SplitCase{"a,,c", ',', false, true, {"a", "c"}},
                      SplitCase{"a,,c", ',', true, true, {"a", "", "c"}},
                      SplitCase{"a,b,", ',', true, false, {"a", "b"}},
                      SplitCase{"\"a,b\",'c,d'", ',', false, true, {"a,b", "c,d"}},
                      SplitCase{"\"a,b\",'c,d'", ',', false, false, {"\"a", "b\"", "'c", "d'"}},
                      SplitCase{"\"d'Avila\",\"x\"", ',', false, true, {"d'Avila", "x"}},
                      SplitCase{"'say \"hi\"'", ',', false, true, {"say \"hi\""}},
                      // A separator right after a closing quote does not add the field again.
                      SplitCase{"\"a\",\"b\"", ',', true, true, {"a", "b"}},
                      SplitCase{"\"a\",,\"b\"", ',', true, true, {"a", "", "b"}},
                      SplitCase{"ab\"cd\"ef,g", ',', false, true, {"abcd", "ef", "g"}},
                      // An unclosed quote runs to the end of the text.
                      SplitCase{"a,\"bc", ',', false, true, {"a", "bc"}},
                      SplitCase{"a,\"", ',', false, true, {"a"}},
                      SplitCase{"", ',', true, true, {}},
                      SplitCase{"one  two", ' ', false, false, {"one", "two"}}));

TEST(SplitFieldsTest, ReadsBackWhatQuotedListWrote) {
    // None of these values holds a character that QuotedList removes, which is what makes an exact
    // round trip possible.
    const Fields values = {"", "a,b", "d'Avila", " x ", "", "1,5"};
    EXPECT_EQ(SplitFields(QuotedList("", values), ',', false, true), values);
    EXPECT_EQ(SplitFields(QuotedList("", {""}), ',', false, true), Fields{""});
}

// A position outside the list, zero and negatives included, gives an empty string.
TEST(ListItemTest, CountsFromOne) {
    const Fields list = {"a", "b"};
    EXPECT_EQ(ListItem(list, 1), "a");
    EXPECT_EQ(ListItem(list, 2), "b");
    EXPECT_EQ(ListItem(list, 3), "");
    EXPECT_EQ(ListItem(list, 0), "");
    EXPECT_EQ(ListItem(list, -1), "");
}

// Fields count from 1. An empty result can mean an empty field or one that does not exist.
struct FieldCase {
    int n;
    const char* text;
    bool quotes;
    const char* expected;
};

class FieldOfTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldOfTest, TakesOneField) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(FieldOf(c.n, c.text, ',', c.quotes), c.expected) << c.n << " of " << c.text;
}

// Bare empty fields keep their place here, so c is field 3 of a,,c, whereas SplitFields without
// keepEmpty makes it the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldOfTest,
    ::testing::Values(FieldCase{1, "10.0.0.1,499,Servidor", true, "10.0.0.1"},
                      FieldCase{2, "10.0.0.1,499,Servidor", true, "499"},
                      FieldCase{3, "10.0.0.1,499,Servidor", true, "Servidor"},
                      FieldCase{4, "10.0.0.1,499,Servidor", true, ""},
                      FieldCase{2, "a,,c", true, ""}, FieldCase{3, "a,,c", true, "c"},
                      FieldCase{3, "'1','2','K,EY',\"5\"", true, "K,EY"},
                      FieldCase{4, "'1','2','K,EY',\"5\"", true, "5"},
                      FieldCase{3, "'1','2','K,EY',\"5\"", false, "'K"},
                      FieldCase{1, "\"unclosed,x", true, "unclosed,x"},
                      FieldCase{2, "\"unclosed,x", true, ""}, FieldCase{0, "a,b", true, ""},
                      FieldCase{1, "", true, ""}, FieldCase{2, "a,", true, ""}));

}  // namespace
}  // namespace kovra

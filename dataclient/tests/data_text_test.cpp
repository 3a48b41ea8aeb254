/*
 * Checks the text forms values travel in: quoted lists written by DataText and split by
 * DataTextValues, and line breaks replaced by an escape the caller chooses.
 */
#include "dataclient/data_text.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(DataText, WritesQuotedValuesWithoutTheCharactersThatWouldBreakThem) {
    // Quotes, bars and line breaks are dropped, not escaped, so they cannot be read back. An empty
    // value still writes its pair of quotes and keeps its place.
    EXPECT_EQ(DataText({"a\"b", "c|d", "e\r\nf", ""}), "\"ab\",\"cd\",\"ef\",\"\"");
    EXPECT_EQ(DataText({"Jos\xE9 d'\xC1vila", "12"}), "\"Jos\xE9 d'\xC1vila\",\"12\"");
}

struct ReadCase {
    const char* text;
    std::vector<std::string> values;
};

class DataTextReading : public testing::TestWithParam<ReadCase> {};

TEST_P(DataTextReading, SplitsAtCommasOutsideQuotes) {
    EXPECT_EQ(DataTextValues(GetParam().text), GetParam().values);
}

// An empty value counts only when quoted: "a,,c" gives two values, not three. Single quotes
// enclose a value too.
INSTANTIATE_TEST_SUITE_P(Texts, DataTextReading,
                         testing::Values(ReadCase{"\"a\",\"\",\"c\"", {"a", "", "c"}},
                                         ReadCase{"a,,c", {"a", "c"}},
                                         ReadCase{"\"d'\xC1vila\",\"1,5\"", {"d'\xC1vila", "1,5"}},
                                         ReadCase{"'say \"hi\"',x", {"say \"hi\"", "x"}},
                                         ReadCase{"", {}}));

TEST(LineBreaks, EveryFormBecomesTheEscapeAndComesBackAsCrLf) {
    const std::string escaped = EscapeLineBreaks("um\r\ndois\ntr\xEAs\rquatro", "%m%j");
    EXPECT_EQ(escaped, "um%m%jdois%m%jtr\xEAs%m%jquatro");
    EXPECT_EQ(escaped.find_first_of("\r\n"), std::string::npos);
    // The kind of break is not kept: a lone LF or CR returns as CR LF.
    EXPECT_EQ(UnescapeLineBreaks(escaped, "%m%j"), "um\r\ndois\r\ntr\xEAs\r\nquatro");
    EXPECT_EQ(EscapeLineBreaks("\r\n\r\n", "&m&j"), "&m&j&m&j");
    EXPECT_EQ(UnescapeLineBreaks("a$m$j", "$m$j"), "a\r\n");
}

}  // namespace
}  // namespace kovra

/*
 * Pins down how numbers are read from loose text and written to padded text, with a point or a
 * comma for the decimals. Reading keeps what it can use and answers 0 when there is nothing.
 * RealText and RealFromText form a pair: what one writes the other must read back, whatever locale
 * the process has set. Most rules stand in case tables, where each row is one input with its
 * expected result.
 */
#include "foundation/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>

namespace kovra {
namespace {

struct IntCase {
    const char* text;
    int32_t expected;
};

class IntFromTextTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntFromTextTest, ReadsTheReadableBeginning) {
    EXPECT_EQ(IntFromText(GetParam().text), GetParam().expected) << GetParam().text;
}

// After an optional sign, "$", "x" and "0x" start a hexadecimal number: "$1F" is 1 * 16 + 15 = 31,
// and "$FFFFFFFF" fills all 32 bits and reads as -1. Leading zeros do not mean octal. Leading
// blanks are skipped, but a tab is not. "99999999999" stops after nine digits, because a tenth 9
// would pass 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntFromTextTest,
    ::testing::Values(IntCase{"12 ", 12}, IntCase{"12abc", 12}, IntCase{"abc", 0}, IntCase{"", 0},
                      IntCase{"  -7x", -7}, IntCase{"+15", 15}, IntCase{"$1F", 31},
                      IntCase{"x10", 16}, IntCase{"X10", 16}, IntCase{"0x1a", 26},
                      IntCase{"-$10", -16}, IntCase{"$FFFFFFFF", -1}, IntCase{"0012", 12},
                      IntCase{"2147483647", 2147483647},
                      IntCase{"-2147483648", std::numeric_limits<int32_t>::min()},
                      // A digit that would overflow ends the number there.
                      IntCase{"21474836470", 2147483647}, IntCase{"99999999999", 999999999},
                      IntCase{"-", 0}, IntCase{"\t5", 0}));

struct RealCase {
    const char* text;
    double expected;
};

class RealFromTextTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFromTextTest, ReadsPointOrCommaForms) {
    EXPECT_DOUBLE_EQ(RealFromText(GetParam().text), GetParam().expected) << GetParam().text;
}

// With a comma present, points only group thousands and the comma marks the decimals; without one,
// the point does. An unfinished exponent is dropped, so "2E+" gives 2. A value too large for a
// double gives 0 and not infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealFromTextTest,
    ::testing::Values(RealCase{"1.234,5", 1234.5}, RealCase{"1,5", 1.5},
                      RealCase{"1.234,56", 1234.56}, RealCase{"1234,56", 1234.56},
                      RealCase{"1234.56", 1234.56}, RealCase{"R$ 10,50", 10.5},
                      RealCase{"R$1.000,00", 1000.0}, RealCase{" 4.53065000000000E+0004", 45306.5},
                      RealCase{"-4.50000000000000E-0001", -0.45}, RealCase{"12abc", 12},
                      RealCase{"abc", 0}, RealCase{"", 0}, RealCase{".5", 0.5}, RealCase{"3.", 3},
                      RealCase{"1e", 1}, RealCase{"2E+", 2}, RealCase{"-", 0}, RealCase{"1e999", 0},
                      RealCase{"-1e999", 0}));

// The width is fixed: a blank or minus sign, one digit, the point, 14 decimals, E, the exponent's
// sign and four exponent digits make 1 + 1 + 1 + 14 + 1 + 1 + 4 = 23. Not-a-number is written as
// zero.
TEST(RealTextTest, WritesTwentyThreeCharacters) {
    EXPECT_EQ(RealText(45306.5), " 4.53065000000000E+0004");
    EXPECT_EQ(RealText(-0.45), "-4.50000000000000E-0001");
    EXPECT_EQ(RealText(0), " 0.00000000000000E+0000");
    EXPECT_EQ(RealText(1e300), " 1.00000000000000E+0300");
    EXPECT_EQ(RealText(std::numeric_limits<double>::quiet_NaN()), RealText(0));
    for (double v : {1.0, -1.0, 45306.123456789, 1e-300, 123456789012.0}) {
        EXPECT_EQ(RealText(v).size(), 23u);
    }
}

TEST(RealTextTest, RoundTripsThroughRealFromText) {
    for (double v : {45306.5, 45306.999988425923, -12.25, 0.1, 44927.0}) {
        // The text holds 15 significant digits, so rounding can shift a value by up to 5e-15 of
        // its size; the tolerance is twice that.
        EXPECT_NEAR(RealFromText(RealText(v)), v, std::abs(v) * 1e-14) << v;
    }
}

// A Qt program switches LC_NUMERIC to the user's locale; stored numbers must
// not follow it. Builds a decimal-comma locale when none is installed.
bool UseDecimalCommaLocale() {
    if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8")) return true;
    const std::string dir = ::testing::TempDir() + "kovra_locales";
    const std::string command =
        "localedef -i pt_BR -f UTF-8 " + dir + "/pt_BR.UTF-8 >/dev/null 2>&1";
    // The folder must exist before localedef writes into it. A failure of either command gives
    // false, and the test is skipped instead of failing.
    if (std::system(("mkdir -p " + dir + " && " + command).c_str()) != 0) return false;
    // Must come before the next setlocale call, which looks for the new locale in this folder.
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") != nullptr;
}

TEST(RealTextTest, IgnoresTheProcessLocale) {
    if (!UseDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale available";
    // Without a comma really in force the checks below would prove nothing.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_EQ(RealText(45306.5), " 4.53065000000000E+0004");
    EXPECT_DOUBLE_EQ(RealFromText("4.5E+0001"), 45.0);
    EXPECT_EQ(PadNumber(6, 2, 1.5), "  1.50");
    EXPECT_EQ(FormatDecimal(8, 2, 1234.5), "1.234,50");
    // The locale belongs to the whole process, so it is set back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

// One value with its expected text from PadNumber, ZeroPadNumber and FormatDecimal, in that order.
struct FormatCase {
    int width;
    int decimals;
    double value;
    const char* pad;
    const char* zero;
    const char* decimal;
};

class NumberFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatTest, PadsAndCuts) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(PadNumber(c.width, c.decimals, c.value), c.pad);
    EXPECT_EQ(ZeroPadNumber(c.width, c.decimals, c.value), c.zero);
    EXPECT_EQ(FormatDecimal(c.width, c.decimals, c.value), c.decimal);
}

// Too long a number is cut on the right by PadNumber, 12345 in width 3 giving "123", while
// ZeroPadNumber leaves it whole. FormatDecimal puts in the separators first and cuts then, so
// "12.345" becomes "12.". Zeros go in front of the minus sign, as in "00-1.5".
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormatTest,
    ::testing::Values(FormatCase{8, 2, 1234.5, " 1234.50", "01234.50", "1.234,50"},
                      FormatCase{12, 2, 1234567.891, "  1234567.89", "001234567.89",
                                 "1.234.567,89"},
                      FormatCase{5, 0, 42, "   42", "00042", "   42"},
                      FormatCase{6, 1, -1.5, "  -1.5", "00-1.5", "  -1,5"},
                      FormatCase{3, 0, 12345, "123", "12345", "12."},
                      FormatCase{7, 0, 1234567, "1234567", "1234567", "1.234.5"},
                      FormatCase{4, 0, 999, " 999", "0999", " 999"},
                      FormatCase{8, 0, -1000, "   -1000", "000-1000", "  -1.000"}));

TEST(ChoiceTest, YesNoTexts) {
    EXPECT_EQ(SimNao(true), "SIM");
    EXPECT_EQ(SimNao(false), "NAO");
    EXPECT_EQ(SN(true), "S");
    EXPECT_EQ(SN(false), "N");
    EXPECT_TRUE(IsSim("sim"));
    EXPECT_TRUE(IsSim("S"));
    // Letter case is ignored, but a leading blank is not skipped.
    EXPECT_FALSE(IsSim(" S"));
    EXPECT_FALSE(IsSim(""));
    EXPECT_FALSE(IsSim("N"));
    EXPECT_EQ(Pick(1, 2, true), 1);
    EXPECT_EQ(Pick("a", "b", false), "b");
}

}  // namespace
}  // namespace kovra

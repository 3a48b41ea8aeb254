/*
 * Checks dates held as a double, with whole days counted from 30 December 1899 and the time of day
 * as the fraction, and dates held as text. Numbers are built from parts, split again and written
 * out; texts are turned between day-first and year-first order and read for their parts. The text
 * functions work on the string alone, without going through the number.
 */
#include "foundation/date_time.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/number_text.h"

namespace kovra {
namespace {

TEST(DateTimeTest, DayCountsStartOn30December1899) {
    EXPECT_DOUBLE_EQ(DateTimeFromParts(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(DateTimeFromParts(1900, 1, 1), 2);
    EXPECT_DOUBLE_EQ(DateTimeFromParts(2024, 1, 15, 12), 45306.5);
    // Before day zero the fraction still counts forward in the day: 29 December at 06:00 is day -1
    // with a quarter written behind it, so -1.25 and not -0.75.
    EXPECT_DOUBLE_EQ(DateTimeFromParts(1899, 12, 29, 6), -1.25);
    const DateTimeParts p = PartsOfDateTime(45306.5);
    EXPECT_EQ(p.Year, 2024);
    EXPECT_EQ(p.Month, 1);
    EXPECT_EQ(p.Day, 15);
    EXPECT_EQ(p.Hour, 12);
}

TEST(DateTimeTest, PartsRoundTripToTheMillisecond) {
    // The last millisecond of a day is rarely exact in binary, so splitting must round; cutting
    // off could give 998.
    const double value = DateTimeFromParts(2021, 2, 21, 23, 59, 59, 999);
    const DateTimeParts p = PartsOfDateTime(value);
    EXPECT_EQ(p.Day, 21);
    EXPECT_EQ(p.Hour, 23);
    EXPECT_EQ(p.Minute, 59);
    EXPECT_EQ(p.Second, 59);
    EXPECT_EQ(p.Millisecond, 999);
    // Half a millisecond before midnight rounds to the next day.
    EXPECT_EQ(DateText(false, 45306.0 - 0.4 / 86'400'000), "15/01/2024");
}

TEST(DateTimeTest, ValuesOutsideTheCalendarReadAsDayZero) {
    // The last calendar day, 31 December 9999, is number 2958465, so 3e6 already lies past the
    // end. NaN and infinities must be caught before they are turned into an integer.
    for (double v : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), 1e300, -1e300, 3e6}) {
        EXPECT_EQ(DateText(false, v), "30/12/1899") << v;
        EXPECT_EQ(TimeText(true, v), "00:00:00") << v;
    }
    EXPECT_EQ(DateText(false, DateTimeFromParts(9999, 12, 31)), "31/12/9999");
}

TEST(DaysInMonthTest, EveryFourthYearIsLeap) {
    // The rule is divisibility by four with no exception for centuries, so 1900 counts as leap.
    // Months outside 1 to 12 give 30.
    EXPECT_EQ(DaysInMonth(2, 1900), 29);
    EXPECT_EQ(DaysInMonth(2, 2023), 28);
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    EXPECT_EQ(DaysInMonth(1, 2023), 31);
    EXPECT_EQ(DaysInMonth(4, 2023), 30);
    EXPECT_EQ(DaysInMonth(12, 2023), 31);
    EXPECT_EQ(DaysInMonth(0, 2023), 30);
    EXPECT_EQ(DaysInMonth(13, 2023), 30);
}

TEST(DateTextTest, WritesDatesAndTimes) {
    const double value = DateTimeFromParts(2024, 3, 5, 7, 8, 9, 45);
    EXPECT_EQ(DateText(false, value), "05/03/2024");
    EXPECT_EQ(DateText(true, value), "2024/03/05");
    // The flag pads the hour to two digits; minutes and seconds are padded either way.
    EXPECT_EQ(TimeText(false, value), "7:08:09");
    EXPECT_EQ(TimeText(true, value), "07:08:09");
    EXPECT_EQ(TimeTextMs(value), "07:08:09:045");
}

TEST(DateTextTest, TodayAndNowHaveTheirShapes) {
    const std::string today = TodayText();
    // The clock moves, so only the shape is checked. The size is asserted first because the
    // indexing below relies on it.
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(today[2], '/');
    EXPECT_EQ(today[5], '/');
    EXPECT_EQ(NowTimeText(false).size(), 8u);
    const std::string withMs = NowTimeText(true);
    ASSERT_EQ(withMs.size(), 12u);
    // The current time puts a point before the milliseconds, whereas TimeTextMs uses a colon.
    EXPECT_EQ(withMs[8], '.');
}

struct SwapCase {
    const char* text;
    const char* swapped;
};

class SwapDateTextTest : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwapDateTextTest, TurnsTheDateAround) {
    EXPECT_EQ(SwapDateText(GetParam().text), GetParam().swapped);
}

// Swapping goes by the layout and not by the values, so letters swap too, while one-digit parts as
// in "1/1/24" leave the text alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapDateTextTest,
    ::testing::Values(SwapCase{"15/01/2024", "2024/01/15"}, SwapCase{"2024/01/15", "15/01/2024"},
                      SwapCase{"01/2024", "2024/01"}, SwapCase{"2024/01", "01/2024"},
                      SwapCase{"15/01/24", "24/01/15"}, SwapCase{"ab/cd", "cd/ab"},
                      SwapCase{"1/1/24", "1/1/24"}, SwapCase{"", ""}));

TEST(DateOrderTest, YearFirstAndDayFirstSwapOnlyWhenNeeded) {
    EXPECT_EQ(YearFirst("15/01/2024"), "2024/01/15");
    EXPECT_EQ(YearFirst("2024/01/15"), "2024/01/15");
    EXPECT_EQ(YearFirst("01/2024"), "2024/01");
    EXPECT_EQ(DayFirst("2024/01/15"), "15/01/2024");
    EXPECT_EQ(DayFirst("15/01/2024"), "15/01/2024");
    EXPECT_EQ(DayFirst("2024/01"), "01/2024");
    // A two-digit year in front is not recognised as year first, so the text stays as it is.
    EXPECT_EQ(DayFirst("24/01/15"), "24/01/15");
}

TEST(DatePartsOfTextTest, ReadsEitherOrderAndForcesRanges) {
    EXPECT_EQ(DayOfText("2024/01/15"), 15);
    EXPECT_EQ(MonthOfText("2024/01/15"), 1);
    EXPECT_EQ(YearOfText("2024/01/15"), 2024);
    // A two-digit year is returned as written, with no century added.
    EXPECT_EQ(YearOfText("15/01/24"), 24);
    EXPECT_EQ(MonthOfText("15/13/2024"), 12);
    EXPECT_EQ(MonthOfText("15/00/2024"), 1);
    EXPECT_EQ(DayOfText("00/01/2024"), 1);
    // A missing year reads as 0, while a missing day or month reads as 1, the lowest value its
    // range allows.
    EXPECT_EQ(YearOfText("01/2024"), 0);
    EXPECT_EQ(DayOfText(""), 1);
    EXPECT_EQ(MonthOfText(""), 1);
}

}  // namespace
}  // namespace kovra

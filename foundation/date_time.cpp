/*
 * Converts between day-count doubles, calendar parts and date texts. Formatting goes through
 * PartsOfDateTime, which applies the range check and the rounding to milliseconds, so the text
 * routines share one reading of a value. Building a value goes through DateTimeFromParts, which
 * does not check its arguments. The text readers first bring the text to day-first order with
 * DayFirst and then cut fields at fixed positions.
 */
#include "foundation/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "foundation/number_text.h"

namespace kovra {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// Day count of 1 January 0001 and of 31 December 9999.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

// Days from 1970-01-01 to a proleptic Gregorian date, and back
// (H. Hinnant's civil calendar algorithms).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as months of the previous year, which puts the leap day at the
    // end of the year. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and
    // the sum 584388 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division truncates towards zero, so the 399 makes negative years round down to their
    // 400-year era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, DateTimeParts& parts) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, this
    // is (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    parts.Year = static_cast<int>(yoe + era * 400 + (m <= 2));
    parts.Month = static_cast<int>(m);
    parts.Day = static_cast<int>(d);
}

// 30/12/1899 is day 0; 1970-01-01 is day 25569.
constexpr int64_t kUnixEpochDay = 25569;

std::string Two(int value) {
    return ZeroPadNumber(2, 0, value);
}

std::string Digits(int width, int value) {
    return ZeroPadNumber(width, 0, value);
}

std::string Slice(std::string_view text, std::size_t from, std::size_t count) {
    // substr throws when the start lies past the end, so short texts give an empty field instead.
    if (from >= text.size()) return std::string();
    return std::string(text.substr(from, count));
}

}  // namespace

double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
    const int64_t days = DaysFromCivil(year, month, day) + kUnixEpochDay;
    const double time = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    const double fraction = time / static_cast<double>(kMsPerDay);
    // Before day 0 the fraction is subtracted, so it adds to the magnitude: 29/12/1899 06:00 is
    // -1.25, which PartsOfDateTime reads back as day -1 plus a quarter of a day.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

DateTimeParts PartsOfDateTime(double value) {
    // This has to come before the cast, since converting NaN or a value too large for int64_t is
    // undefined.
    if (!std::isfinite(value) || value < kFirstDay || value > kLastDay + 1) value = 0;
    int64_t days = static_cast<int64_t>(std::trunc(value));
    // Rounding rather than truncating absorbs the error of a binary fraction, which could
    // otherwise show a time one millisecond early. It can also reach a full day, handled next.
    int64_t ms = std::llround(std::fabs(value - std::trunc(value)) * kMsPerDay);
    if (ms >= kMsPerDay) {
        // Rounded up to midnight: that is the next calendar day, whatever the sign.
        ms -= kMsPerDay;
        days += 1;
    }
    DateTimeParts parts;
    CivilFromDays(days - kUnixEpochDay, parts);
    parts.Hour = static_cast<int>(ms / 3'600'000);
    parts.Minute = static_cast<int>(ms / 60'000 % 60);
    parts.Second = static_cast<int>(ms / 1000 % 60);
    parts.Millisecond = static_cast<int>(ms % 1000);
    return parts;
}

double NowDateTime() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm holds nothing finer than seconds, so the milliseconds come from the same clock reading.
    const int ms =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return DateTimeFromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec, ms);
}

int DaysInMonth(int month, int year) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 2:
            return year % 4 == 0 ? 29 : 28;
        default:
            return 30;
    }
}

std::string TodayText() {
    return DateText(false, NowDateTime());
}

std::string NowTimeText(bool withMs) {
    const DateTimeParts p = PartsOfDateTime(NowDateTime());
    std::string out = Two(p.Hour) + ":" + Two(p.Minute) + ":" + Two(p.Second);
    if (withMs) out += "." + Digits(3, p.Millisecond);
    return out;
}

std::string DateText(bool yearFirst, double value) {
    const DateTimeParts p = PartsOfDateTime(value);
    if (yearFirst) return Digits(4, p.Year) + "/" + Two(p.Month) + "/" + Two(p.Day);
    return Two(p.Day) + "/" + Two(p.Month) + "/" + Digits(4, p.Year);
}

std::string TimeText(bool padHour, double value) {
    const DateTimeParts p = PartsOfDateTime(value);
    const std::string hour = padHour ? Two(p.Hour) : std::to_string(p.Hour);
    return hour + ":" + Two(p.Minute) + ":" + Two(p.Second);
}

std::string TimeTextMs(double value) {
    const DateTimeParts p = PartsOfDateTime(value);
    return Two(p.Hour) + ":" + Two(p.Minute) + ":" + Two(p.Second) + ":" + Digits(3, p.Millisecond);
}

int DayOfText(std::string_view text) {
    // Only the lower bound is enforced here; the month below is limited on both sides.
    return std::max(1, IntFromText(Slice(DayFirst(text), 0, 2)));
}

int MonthOfText(std::string_view text) {
    return std::clamp(IntFromText(Slice(DayFirst(text), 3, 2)), 1, 12);
}

int YearOfText(std::string_view text) {
    const std::string dayFirst = DayFirst(text);
    // A two-digit year is returned as written, with no century added: 15/03/24 gives 24.
    if (dayFirst.size() == 8) return IntFromText(Slice(dayFirst, 6, 2));
    if (dayFirst.size() == 10) return IntFromText(Slice(dayFirst, 6, 4));
    return 0;
}

// The length alone picks the layout; for lengths 10 and 7 a slash at index 2 means the year comes
// last. So 15/03/2024 becomes 2024/03/15, and the same call turns it back. The result is joined
// with slashes whatever separators came in, and other lengths are returned unchanged.
std::string SwapDateText(std::string_view s) {
    const auto part = [&](std::size_t from, std::size_t count) { return Slice(s, from, count); };
    switch (s.size()) {
        case 10:
            if (s[2] == '/') return part(6, 4) + "/" + part(3, 2) + "/" + part(0, 2);
            return part(8, 2) + "/" + part(5, 2) + "/" + part(0, 4);
        case 7:
            if (s[2] == '/') return part(3, 4) + "/" + part(0, 2);
            return part(5, 2) + "/" + part(0, 4);
        case 8:
            return part(6, 2) + "/" + part(3, 2) + "/" + part(0, 2);
        case 5:
            return part(3, 2) + "/" + part(0, 2);
        default:
            return std::string(s);
    }
}

std::string YearFirst(std::string_view text) {
    // The length test also guards the index. Texts with a two-digit year pass unchanged, as their
    // slashes sit in the same places in either order.
    if ((text.size() == 7 || text.size() == 10) && text[4] != '/') return SwapDateText(text);
    return std::string(text);
}

std::string DayFirst(std::string_view text) {
    if ((text.size() == 7 || text.size() == 10) && text[2] != '/') return SwapDateText(text);
    return std::string(text);
}

}  // namespace kovra

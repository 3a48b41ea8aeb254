#pragma once

// Date-times are day counts since 30 December 1899 held in a double, the time
// of day as the fraction (for negative counts the fraction still counts
// forward from midnight, as the data always did). Date texts are dd/mm/yyyy
// or yyyy/mm/dd. Values outside years 1..9999, and values that are not
// finite, are taken as 0 (30/12/1899 00:00) by every routine here.

#include <string>
#include <string_view>

namespace kovra {

struct DateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Our own helpers for the day-count form.
double DateTimeFromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);
DateTimeParts PartsOfDateTime(double value);
double NowDateTime();  // local time

// Leap years are the years divisible by 4, with no century rule; a month
// outside 1..12 has 30 days.
int DaysInMonth(int month, int year);

std::string TodayText();               // dd/mm/yyyy
std::string NowTimeText(bool withMs);  // hh:nn:ss[.zzz]
std::string DateText(bool yearFirst, double value);
std::string TimeText(bool padHour, double value);  // h:nn:ss
std::string TimeTextMs(double value);              // hh:nn:ss:zzz

int DayOfText(std::string_view text);
int MonthOfText(std::string_view text);
int YearOfText(std::string_view text);

std::string SwapDateText(std::string_view text);
std::string YearFirst(std::string_view text);
std::string DayFirst(std::string_view text);

}  // namespace kovra

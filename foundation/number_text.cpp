/*
 * Converts numbers to and from text without using the process locale. The readers first settle
 * signs, currency marks and separators, then pass the rest to scanners that stop at the first
 * character that does not fit and keep what was read before it. The fixed-point writers all start
 * from FixedText and then share the padding and cutting helpers. RealText builds its own exponent
 * form, which RealFromText can read back. No state is kept between calls.
 */
#include "foundation/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/text_rules.h"

namespace kovra {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal is read as the 32 bits it spells, so $FFFFFFFF is -1.
uint32_t ReadHex(std::string_view text, std::size_t pos) {
    // The sum is held in 64 bits so that a digit too many is noticed before it is taken:
    // $123456789 gives 0x12345678. Leading zeros do not use up the room.
    uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = HexValue(text[pos]);
        if (digit < 0) break;
        const uint64_t next = value * 16 + static_cast<uint64_t>(digit);
        if (next > std::numeric_limits<uint32_t>::max()) break;
        value = next;
    }
    return static_cast<uint32_t>(value);
}

int64_t ReadDecimal(std::string_view text, std::size_t pos, bool negative) {
    // The negative side reaches one further, so -2147483648 is read whole, while 2147483648
    // without a sign stops a digit early and gives 214748364.
    const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    int64_t value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        const int64_t next = value * 10 + (text[pos] - '0');
        if (next > limit) break;
        value = next;
    }
    return negative ? -value : value;
}

// Length of the longest beginning of text that reads as a decimal real
// (sign, digits, point, digits, exponent); 0 when no digit was read.
std::size_t RealPrefixLength(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos, ++digits;
    }
    // A lone sign or point is no number, but ".5" and "5." both are.
    if (digits == 0) return 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exp = pos + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        // The exponent counts only once it has a digit: "12e+3" is taken whole, "12e+" only as
        // "12".
        if (exp < text.size() && IsDigit(text[exp])) {
            while (exp < text.size() && IsDigit(text[exp]))
                ++exp;
            pos = exp;
        }
    }
    return pos;
}

void EraseFirst(std::string& text, std::string_view what) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.erase(at, what.size());
}

// Fixed-point text with the given decimals, independent of the locale.
std::string FixedText(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    // The bound keeps the buffer sufficient: the largest double has 309 integer digits, which with
    // sign, point and 40 decimals makes 351 characters.
    decimals = std::clamp(decimals, 0, 40);
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

std::string PadLeft(std::string text, int width, char fill) {
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), fill);
    }
    return text;
}

std::string CutTo(std::string text, int width) {
    // A negative width counts as 0 and gives an empty text. The front is kept, so "12345" cut to 3
    // is "123".
    const std::size_t limit = static_cast<std::size_t>(std::max(width, 0));
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

int32_t IntFromText(std::string_view text) {
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos) return 0;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    std::size_t hexStart = std::string_view::npos;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        hexStart = pos + 1;
    } else if (pos + 1 < text.size() && text[pos] == '0' && text[pos + 1] == 'x') {
        hexStart = pos + 2;
    }
    if (hexStart != std::string_view::npos) {
        const uint32_t bits = ReadHex(text, hexStart);
        const int32_t value = static_cast<int32_t>(bits);
        // Negating the unsigned bits wraps instead of overflowing, which matters for $80000000,
        // whose positive value does not fit in 32 signed bits.
        return negative ? static_cast<int32_t>(0u - bits) : value;
    }
    return static_cast<int32_t>(ReadDecimal(text, pos, negative));
}

double RealFromText(std::string_view text) {
    std::string work = Trim(text);
    // "R$" has to go before "$"; the other way round an "R" would stay in front and the amount
    // would read as 0.
    EraseFirst(work, "R$");
    EraseFirst(work, "$");
    // Points are dropped as thousands marks only when a comma is present too: "1.234,56" becomes
    // 1234.56, but "1.234" alone stays 1.234.
    if (work.find(',') != std::string::npos && work.find('.') != std::string::npos) {
        work = RemoveChars(work, ".");
    }
    const std::size_t comma = work.find(',');
    if (comma != std::string::npos) work[comma] = '.';
    work = TrimLeft(work);  // "R$ 10,50" leaves a blank in front
    const std::size_t length = RealPrefixLength(work);
    if (length == 0) return 0;
    std::size_t start = 0;
    bool negative = false;
    // from_chars does not accept a plus sign, so either sign is stepped over here and applied to
    // the result.
    if (work[0] == '+' || work[0] == '-') {
        negative = work[0] == '-';
        start = 1;
    }
    double value = 0;
    const auto result = std::from_chars(work.data() + start, work.data() + length, value);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0;
    return negative ? -value : value;
}

std::string RealText(double value) {
    if (!std::isfinite(value)) value = 0;
    char buffer[64];
    // The sign is written separately, hence the absolute value. Fourteen decimals fix the mantissa
    // at 16 characters: 1234.5 ends up as " 1.23450000000000E+0003".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 14);
    std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = digits.find('e');
    const std::string_view mantissa = digits.substr(0, e);
    const char expSign = digits[e + 1];
    // to_chars writes at least two exponent digits; going through a number drops their leading
    // zero before the padding to four.
    const int exponent = IntFromText(digits.substr(e + 2));
    std::string out;
    out.reserve(23);
    // Negative zero gets the blank, like plain zero.
    out.push_back(std::signbit(value) && value != 0 ? '-' : ' ');
    out.append(mantissa);
    out.push_back('E');
    out.push_back(expSign);
    std::string expText = std::to_string(exponent);
    out.append(4 - std::min<std::size_t>(4, expText.size()), '0');
    out.append(expText);
    return out;
}

std::string PadNumber(int width, int decimals, double value) {
    return CutTo(PadLeft(FixedText(value, decimals), width, ' '), width);
}

std::string ZeroPadNumber(int width, int decimals, double value) {
    return PadLeft(FixedText(value, decimals), width, '0');
}

std::string FormatDecimal(int width, int decimals, double value) {
    std::string fixed = FixedText(value, decimals);
    std::string sign;
    // The sign is set aside so that it is not counted as a digit; otherwise -123 would be grouped
    // as "-.123".
    if (!fixed.empty() && fixed[0] == '-') {
        sign = "-";
        fixed.erase(0, 1);
    }
    const std::size_t point = fixed.find('.');
    const std::string integer = fixed.substr(0, point);
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A point goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one with six left and one with three left, giving 1.234.567.
        if (i > 0 && (integer.size() - i) % 3 == 0) grouped.push_back('.');
        grouped.push_back(integer[i]);
    }
    if (point != std::string::npos) grouped += "," + fixed.substr(point + 1);
    return CutTo(PadLeft(sign + grouped, width, ' '), width);
}

std::string SimNao(bool flag) {
    return flag ? "SIM" : "NAO";
}

std::string SN(bool flag) {
    return flag ? "S" : "N";
}

bool IsSim(std::string_view text) {
    // Only the first character counts, so both "SIM" and "S" pass; an empty text is a no.
    return !text.empty() && UpperChar(text[0]) == 'S';
}

}  // namespace kovra

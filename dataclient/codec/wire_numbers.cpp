/*
 * Converts numbers to and from the two forms used in the data: decimal text and little-endian
 * bytes. The decimal readers share AddDigit, which refuses a digit that could overflow, and they
 * differ in how they treat blanks, signs and stray characters. The binary functions go through one
 * pair of templates that work on unsigned values, with signed and floating-point numbers converted
 * at the edges. Failed strict reads give nullopt, so a real 0 stays distinct from an error.
 */
#include "dataclient/codec/wire_numbers.h"

#include <bit>
#include <cstring>
#include <limits>

namespace kovra::wire {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Accumulates digits with an overflow guard; fields are at most 10 digits
// but the readers of text lines see arbitrary input.
bool AddDigit(long long& value, char c) {
    // Leaves room for the largest step: the limit is 922337203685477571, and ten times that plus 9
    // still fits. A refused digit leaves value unchanged.
    constexpr long long limit = std::numeric_limits<long long>::max() / 10 - 9;
    if (value > limit) return false;
    value = value * 10 + (c - '0');
    return true;
}

template <typename T>
void AppendLittleEndian(std::string& out, T value) {
    // Shifting takes the low byte first whatever the byte order of the machine.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

template <typename T>
std::optional<T> ReadLittleEndian(std::string_view bytes, std::size_t offset) {
    // Testing the offset first keeps the subtraction from wrapping below zero. With 6 bytes and
    // offset 3, 3 remain, too few for a 32-bit value.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Going through unsigned char stops a byte such as 0xFE from being sign-extended over the
        // higher bytes, and widening to T before the shift gives room for shifts up to 56.
        value |= static_cast<T>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

}  // namespace

bool AppendZeroPadded(std::string& out, long long value, int width) {
    // 18 digits fit both the buffer and a long long.
    if (value < 0 || width <= 0 || width > 18) return false;
    char digits[20];
    // Fills from the right, so 42 at width 4 becomes "0042".
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    // A remainder means the number has too many digits: 12345 at width 4 leaves 1. The output is
    // still untouched at this point.
    if (value != 0) return false;
    out.append(digits, static_cast<std::size_t>(width));
    return true;
}

std::optional<long long> ReadDigits(std::string_view field) {
    if (field.empty()) return std::nullopt;
    long long value = 0;
    for (char c : field) {
        if (!IsDigit(c) || !AddDigit(value, c)) return std::nullopt;
    }
    return value;
}

std::optional<long long> ReadBlankPaddedNumber(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    bool negative = i < field.size() && field[i] == '-';
    if (negative) ++i;
    // A field of blanks or a lone minus leaves nothing for ReadDigits, which gives nullopt; so
    // does a blank after the minus.
    auto value = ReadDigits(field.substr(i));
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}

long long ReadLeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    // Steps past either sign but remembers just the minus.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // On overflow the digits read so far count, where ReadDigits would fail: twenty nines read
        // as eighteen nines.
        if (!AddDigit(value, text[i])) break;
    }
    return negative ? -value : value;
}

void AppendInt32(std::string& out, std::int32_t value) {
    // The unsigned form carries the two's complement bits, so -5 is written as FB FF FF FF.
    AppendLittleEndian(out, static_cast<std::uint32_t>(value));
}

void AppendUInt16(std::string& out, std::uint16_t value) {
    AppendLittleEndian(out, value);
}

void AppendDouble(std::string& out, double value) {
    // Writes the exact bits of the double, so no rounding occurs on the way to ReadDouble.
    AppendLittleEndian(out, std::bit_cast<std::uint64_t>(value));
}

std::optional<std::int32_t> ReadInt32(std::string_view bytes, std::size_t offset) {
    auto value = ReadLittleEndian<std::uint32_t>(bytes, offset);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::optional<std::uint16_t> ReadUInt16(std::string_view bytes, std::size_t offset) {
    return ReadLittleEndian<std::uint16_t>(bytes, offset);
}

std::optional<double> ReadDouble(std::string_view bytes, std::size_t offset) {
    auto value = ReadLittleEndian<std::uint64_t>(bytes, offset);
    if (!value) return std::nullopt;
    return std::bit_cast<double>(*value);
}

// The result points into the same bytes and is valid just as long as they are.
std::string_view UpToZero(std::string_view bytes) {
    auto zero = bytes.find('\0');
    return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

}  // namespace kovra::wire

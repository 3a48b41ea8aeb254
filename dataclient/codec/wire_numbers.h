// Fixed-width decimal fields and little-endian integers of the envelopes and
// reply layouts. Readers take a string_view and a position and check bounds
// themselves, so callers never index past the bytes received.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovra::wire {

// Appends value as exactly `width` decimal digits, zero-padded. False when it
// does not fit or is negative (nothing is appended then).
bool AppendZeroPadded(std::string& out, long long value, int width);

// Strict reader of the request's fixed fields: every byte must be a digit.
std::optional<long long> ReadDigits(std::string_view field);

// Lenient reader of the reply's fixed fields: leading blanks, an optional
// minus sign, then digits up to the end of the field.
std::optional<long long> ReadBlankPaddedNumber(std::string_view field);

// Number reader of the text lines inside replies: leading blanks, optional
// sign, decimal digits; stops at the first other byte; 0 when nothing is read.
long long ReadLeadingInteger(std::string_view text);

void AppendInt32(std::string& out, std::int32_t value);
void AppendUInt16(std::string& out, std::uint16_t value);
void AppendDouble(std::string& out, double value);

std::optional<std::int32_t> ReadInt32(std::string_view bytes, std::size_t offset);
std::optional<std::uint16_t> ReadUInt16(std::string_view bytes, std::size_t offset);
std::optional<double> ReadDouble(std::string_view bytes, std::size_t offset);

// Text up to the first zero byte (or the whole view when there is none).
std::string_view UpToZero(std::string_view bytes);

}  // namespace kovra::wire

#pragma once

// Number texts as the system reads and writes them. The readers never raise:
// what cannot be read gives 0, and a readable beginning gives its value. The
// writers ignore the process locale (a Qt program switches LC_NUMERIC), since
// their output is stored on the data server.

#include <cstdint>
#include <string>
#include <string_view>

namespace kovra {

// Leading blanks, optional sign, then decimal digits, or hexadecimal digits
// after "$", "x", "X" or "0x". Stops at the first character that does not
// belong; a digit that would overflow 32 bits also stops the reading.
int32_t IntFromText(std::string_view text);

// Accepts 1.234,56 / 1234,56 / 1234.56, "R$" amounts and RealText output.
// A result that is not finite (an exponent out of range) reads as 0.
double RealFromText(std::string_view text);

// 23 characters: sign position, d.dddddddddddddd, "E", sign, 4 exponent digits.
// A value that is not finite is written as 0.
std::string RealText(double value);

// Fixed decimals right-aligned in width; a longer result is cut to width.
std::string PadNumber(int width, int decimals, double value);

// PadNumber without the cut, leading blanks turned into zeros.
std::string ZeroPadNumber(int width, int decimals, double value);

// Brazilian display form: 1.234.567,89 right-aligned in width, cut to width.
std::string FormatDecimal(int width, int decimals, double value);

std::string SimNao(bool flag);
std::string SN(bool flag);
bool IsSim(std::string_view text);

template <typename T>
T Pick(T a, T b, bool flag) {
    return flag ? a : b;
}
inline std::string Pick(const char* a, const char* b, bool flag) {
    return flag ? a : b;
}

}  // namespace kovra

// The system keeps every text as cp1252 bytes; the terminal and local file
// names speak UTF-8. These convert at those edges.
//
// Neither fails: a broken UTF-8 sequence (overlong forms, surrogates and
// values past U+10FFFF included), or a character cp1252 cannot hold, becomes
// "?"; the five bytes cp1252 leaves undefined become `undefined`.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

std::string Utf8Text(std::string_view cp1252, char32_t undefined = U'\uFFFD');
std::string Cp1252Text(std::string_view utf8);

}  // namespace kovra

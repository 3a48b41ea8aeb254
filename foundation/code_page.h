// The system keeps every text as cp1252 bytes; the terminal and local file
// names speak UTF-8. These convert at those edges.
//
// Neither fails: a broken UTF-8 sequence (overlong forms, surrogates and
// values past U+10FFFF included), or a character cp1252 cannot hold, becomes
// "?"; the five bytes cp1252 leaves undefined become `undefined`.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kovra {

std::string Utf8Text(std::string_view cp1252, char32_t undefined = U'\uFFFD');
std::string Cp1252Text(std::string_view utf8);

// The character of the UTF-8 sequence at i, moving i past it; none for a
// broken sequence, and then i moves past its lead byte only.
std::optional<char32_t> NextUtf8Character(std::string_view utf8, std::size_t& i);
// The cp1252 byte of a character; none when the code page has none.
std::optional<char> Cp1252Byte(char32_t c);

}  // namespace kovra

#pragma once

// Portuguese plurals for counted phrases ("2 Novas Mensagens").

#include <string>
#include <string_view>

namespace kovra {

// The trimmed word, put in the plural when asked: -ão/-ÃO become -ões/-ÕES and
// -em becomes -ens (words longer than 2 characters), a final vowel gets "s"
// ("S" when upper-case); any other ending stays.
std::string PluralWord(std::string_view word, bool plural);

// "<number> <phrase>", each word in the plural unless number is 1, then every
// "|" dropped: a "|" ending a word keeps that word singular.
std::string CountText(long long number, std::string_view phrase);

}  // namespace kovra

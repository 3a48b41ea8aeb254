#pragma once

// The system's own rules for case, accents and blanks. Texts are single-byte
// cp1252 strings, and these rules are part of the stored formats (keys and
// data texts on the data server), so they are applied to bytes and never to
// the locale: std::toupper and friends must not be used on stored texts.
// Every function here is a pure function of its arguments.

#include <string>
#include <string_view>

namespace kovra {

// Upper-cases a-z and the six accented letters that the keys have always
// upper-cased (à á é í ó ú); every other byte, â ã ç ê õ included, is kept.
char UpperChar(char c);
std::string UpperText(std::string_view text);

// Upper-cases a-z only (accented letters compare exactly where this is used).
std::string AsciiUpperText(std::string_view text);

// Folds accented letters to their plain letter (see the table in the .cpp).
char FoldAccent(char c);
std::string FoldText(std::string_view text, bool dropNonAscii, bool upper);

// Trim, fold (dropping non-ASCII), optionally keep only blanks, digits and
// ASCII letters, then collapse runs of blanks to one.
std::string NormalizeText(std::string_view text, bool keepOnlyAlnum, bool upper);

// Replaces the first (or every) occurrence of find. An empty find changes
// nothing. With ignoreCase the search compares UpperText forms.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                        bool ignoreCase, bool all);

std::string RemoveChars(std::string_view text, std::string_view set);

// Blanks only: tabs and line breaks are kept.
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);

// True when the text is empty or made of blanks only.
bool IsBlank(std::string_view text);

}  // namespace kovra

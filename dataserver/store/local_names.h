// Local file names: client paths are cp1252 bytes, while the server's file
// system holds UTF-8 names. These are the one pair of conversions between
// them, plus the case folding used to match names the way the office's
// workstations do (case-insensitively, accented letters included).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovra::server {

std::string Cp1252ToUtf8(std::string_view text);
// Nothing when the name holds a character that cp1252 cannot write.
std::optional<std::string> Utf8ToCp1252(std::string_view text);

// Upper-cases ASCII and the Latin-1 letters (à..þ but not ÷ or ÿ).
std::string FileNameFold(std::string_view cp1252);

}  // namespace kovra::server

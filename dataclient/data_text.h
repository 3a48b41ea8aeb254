#pragma once
// The data text of a record-block record: its own fields as a list of values,
// each in double quotes, separated by commas. Writing drops double quotes, CR,
// LF and "|" from each value; reading takes quoted stretches literally (a name
// may hold apostrophes), keeps an empty quoted value and drops an empty
// stretch between two commas.
//
// A request line cannot hold a line break, so a table that stores text typed
// by the user (which may have several lines) turns every form of line break
// into its own stored escape before writing, and back after reading.

#include <string>
#include <string_view>
#include <vector>

namespace kovra {

std::string DataText(const std::vector<std::string>& values);
std::vector<std::string> DataTextValues(std::string_view text);

// CR LF, a lone CR and a lone LF each become the escape.
std::string EscapeLineBreaks(std::string_view text, std::string_view escape);
// Every escape becomes CR LF.
std::string UnescapeLineBreaks(std::string_view text, std::string_view escape);

}  // namespace kovra

// The launcher's command line for the client: "-OPEN" and the launcher's own
// arguments joined by blanks, then split again as the platform splits a
// command line, so an argument holding a blank reaches the client as two.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// "-OPEN", then a blank and each non-empty argument unchanged (no quotes).
std::string LauncherArgumentText(const std::vector<std::string>& arguments);

// Splits a command line into arguments by the usual rules of the desktop
// platform the system was made for: blanks and tabs separate, double quotes
// group (a doubled quote inside quotes is a quote), 2n backslashes before a
// quote give n backslashes and a quote mark, 2n+1 give n and a literal quote.
std::vector<std::string> SplitCommandLine(std::string_view text);

}  // namespace kovra

#pragma once

// Which stored member paths of a package may be written under a folder: a
// relative path whose components are ordinary names. "\" counts as a
// separator as "/" does (packages made on Windows). Refused: empty paths,
// absolute paths, drive letters and other ":", "..", and control characters.

#include <optional>
#include <string>
#include <string_view>

namespace kovra::updater {

// The path made safe to join under a folder ("/"-separated, without "." or
// empty components, a trailing "/" kept for folders); none when refused.
std::optional<std::string> SafeMemberPath(std::string_view stored);

// The last component of a member path ("a/b/c.exe" gives "c.exe").
std::string MemberFileName(std::string_view path);

}  // namespace kovra::updater

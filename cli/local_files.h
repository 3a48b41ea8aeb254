#pragma once
// Local files of the command line: names made from server data (an
// attachment's name as its writer's workstation gave it), which must stay
// one file inside the folder the user chose (no path separator, no drive
// colon, no control character, not "." or ".."), and files read whole to be
// sent to the data server.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kovra::cli {

// The name with every separator, colon and control character replaced by
// "_" and surrounding blanks trimmed; fallback when nothing usable is left.
std::string LocalFileName(std::string_view cp1252, std::string_view fallback);

// The bytes of a regular file no larger than the system's 32-bit sizes
// allow; none when it cannot be read whole.
std::optional<std::string> ReadLocalFile(const std::filesystem::path& path);

}  // namespace kovra::cli

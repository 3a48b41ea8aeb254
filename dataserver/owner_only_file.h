// Files that hold the office's secrets (settings with the access token, the
// TLS key, the workstations' installation file) are written readable by their
// owner only.
#pragma once

#include <filesystem>
#include <string>

namespace kovra::server {

// Writes the file with mode 0600, also when it existed with another mode, and
// syncs it. Answers an error text, empty on success.
std::string WriteOwnerOnlyFile(const std::filesystem::path& path, const std::string& text);

}  // namespace kovra::server

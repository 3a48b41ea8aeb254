#pragma once
// Writing the data client's small workstation files: the whole text goes to a
// temporary file beside the target, which then replaces it, so a failed write
// never leaves a half-written file behind. The folder is created when missing.

#include <filesystem>
#include <string_view>

namespace kovra {

bool WriteWholeFile(const std::filesystem::path& path, std::string_view content);

}  // namespace kovra

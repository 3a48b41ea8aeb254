// Writing an office's files from the admin commands (demo office, imports):
// plain files under the storage root by client path, durable when written,
// and the configuration files of name=value lines that the programs read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovra::server {

// Writes the bytes to the client path under `root` (folders created) and
// flushes them to disk. Raises StoreError.
void WriteOfficeFile(const std::filesystem::path& root, std::string_view clientPath,
                     std::string_view bytes);

// The usage indicator file, and the access settings file that indicator 0
// (the one the admin commands write) names.
inline constexpr std::string_view kUsageIndicatorFile =
    "Kovra\\KovraIndicadorUtilizacaoUsuarios.Dat";
inline constexpr std::string_view kAccessSettingsFile = "BREDAS\\NYGSR";

// name=value lines joined by CR LF, closed by "$FIM".
std::string ConfigurationText(const std::vector<std::pair<std::string, std::string>>& lines);

}  // namespace kovra::server

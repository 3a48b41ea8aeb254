// Restoring a snapshot into an office folder: the snapshot is verified
// first, the folder must be empty (or not exist yet), and every file is
// copied back with its permissions, checked against the manifest as it is
// written and flushed to disk. Each table gets its empty log file beside it,
// as the server keeps one beside every table, so the restored folder is an
// office like any other.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kovra::server {

// Answers an error text (lines), empty on success.
std::string RestoreSnapshot(const std::filesystem::path& snapshot, const std::filesystem::path& dir,
                            const std::function<void(const std::string&)>& say = {});

}  // namespace kovra::server

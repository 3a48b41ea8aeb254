// Checking a snapshot against its manifest: every folder and file present,
// of its size and SHA-256, every table whole by SQLite's integrity check, and
// nothing in the snapshot that the manifest does not name. Reads only: the
// snapshot's tables are opened read-only and create no file beside them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dataserver/backup/snapshot_manifest.h"

namespace kovra::server {

// One line per fault; empty when the snapshot is whole. `manifest` receives
// what the manifest lists when it could be read.
std::vector<std::string> VerifySnapshot(const std::filesystem::path& snapshot,
                                        Manifest* manifest = nullptr);

}  // namespace kovra::server

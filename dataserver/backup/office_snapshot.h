// A snapshot of an office: a folder DEST holding a copy of every table and
// file of the office folder (in DEST/office) and their manifest. Each table is
// copied through SQLite's backup API as of one moment, holding the store's
// lock for that table alone; each plain file is copied once no client has it
// open for writing and again until a copy matches the file before and after.
// The work happens in a folder beside DEST ("DEST.partial"), renamed to DEST
// once the manifest is written and everything is on disk: a snapshot that
// fails or is killed never leaves a folder that looks complete.
//
// The snapshot holds the server's own files too (settings with the access
// token, the TLS key and certificate): an office restored on a new disk keeps
// its fingerprint and token. DEST is therefore owner-only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "dataserver/backup/office_access.h"

namespace kovra::server {

struct SnapshotOptions {
    std::string ServerVersion;
    // How long a plain file may stay open for writing before it is copied as
    // it is (and named in the report).
    std::chrono::milliseconds WriteWait{30000};
    // Told each line worth showing to whoever asked for the snapshot.
    std::function<void(const std::string&)> Say;
};

// The folder a snapshot is written into before it is renamed to `dest`.
std::filesystem::path PartialFolder(const std::filesystem::path& dest);

// Answers an error text, empty on success.
std::string TakeSnapshot(const std::filesystem::path& root, const std::filesystem::path& dest,
                         OfficeAccess& access, const SnapshotOptions& options);

}  // namespace kovra::server

// Writing copies that survive a crash of the machine: a copy of a file's
// bytes hashed as they pass, and the flush to disk of a file or folder, or of
// everything written to a file system at once (one flush for thousands of
// copied files, instead of one each).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kovra::server {

struct CopiedFile {
    std::uint64_t Size = 0;
    std::string Sha256;
};

// Copies the bytes of `from` into a new file `to` (replacing it) with the
// mode; nothing when either side fails (errno tells). Not flushed: see
// SyncFileSystem.
std::optional<CopiedFile> CopyFileHashed(const std::filesystem::path& from,
                                         const std::filesystem::path& to, mode_t mode);

// Flushes the file or folder to disk; false when it cannot be opened.
bool SyncPath(const std::filesystem::path& path);
// Flushes everything written to the file system that holds `path`.
bool SyncFileSystem(const std::filesystem::path& path);

// The text of the last system error, for messages.
std::string SystemErrorText();

}  // namespace kovra::server

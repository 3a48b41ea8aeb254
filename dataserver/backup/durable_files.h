// Writing copies that survive a crash of the machine: files and folders
// flushed to disk, and a copy of a file's bytes hashed as they pass.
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
// mode, flushed to disk; nothing when either side fails (errno tells).
std::optional<CopiedFile> CopyFileHashed(const std::filesystem::path& from,
                                         const std::filesystem::path& to, mode_t mode);

// Flushes the file or folder to disk; false when it cannot be opened.
bool SyncPath(const std::filesystem::path& path);

// The text of the last system error, for messages.
std::string SystemErrorText();

}  // namespace kovra::server

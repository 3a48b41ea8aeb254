// Opening files and folders under the office folder without ever leaving it:
// every component is resolved beneath the folder and no symbolic link is
// followed (one in the way fails the open), opens never block (a FIFO or a
// device does not stall the event loop) and anything but a regular file or a
// folder is refused. Paths are absolute paths under the root, as
// MapClientPath answers them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kovra::server {

// A descriptor of `path` opened with `flags` (O_CREAT allowed), or -1 with
// errno set (ELOOP for a link, EINVAL for a file of another kind).
int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                mode_t mode = 0644);

// Creates the folder and the folders above it that are missing; false when a
// component is a link, not a folder, or cannot be created.
bool MakeFoldersBeneath(const std::filesystem::path& root, const std::filesystem::path& folder);

// The kind and identity of what lies at `path`, the last component not
// followed; nothing when there is nothing.
std::optional<struct stat> StatNoFollow(const std::filesystem::path& path);

// Device and inode of the file at `path` ("dev:ino"); nothing when absent.
// Two spellings of one file give the same identity, two files never do.
std::optional<std::string> FileIdentityAt(const std::filesystem::path& path);
std::string FileIdentityOf(const struct stat& info);

}  // namespace kovra::server

// The one mapping from a client's path to a file under the office's storage
// root. Client paths are cp1252, backslash-separated (a slash counts as one
// too) and case-insensitive. Each component is matched against what exists,
// exact name first, then case-insensitively; what does not exist keeps the
// client's spelling.
//
// Refused, before anything touches the file system: an empty path, a NUL or
// other control character, a leading separator (an absolute or UNC path), a
// ":" anywhere (drive letters, alternate streams), an empty component other
// than one trailing separator, a component that begins with "." ("." and
// ".." climb; other dot names are the server's own and are not served), the
// server's settings file at the root, components or paths too long for the
// file system, the database's side files of an existing file (its last
// component is that file's name followed by "-wal", "-shm" or "-journal",
// whatever separators follow), and any existing component that is a link or
// anything but a folder or a regular file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dataserver/store/folder_names.h"

namespace kovra::server {

struct MappedPath {
    std::filesystem::path Path;  // absolute, under the root; empty when refused
    std::string Error;           // why the path was refused (cp1252 text)
    bool Ok() const { return Error.empty(); }
};

// `names` caches the folders' listings between calls (none: listed as needed).
MappedPath MapClientPath(const std::filesystem::path& root, std::string_view clientPath,
                         FolderNames* names = nullptr);

// The client path with its separators and case unified: the identity of a
// table file regardless of how a client spells it.
std::string PathIdentity(const std::filesystem::path& mapped);

}  // namespace kovra::server

// What an office folder holds, as the snapshot and the check see it: its
// folders, its table files (SQLite databases, the server's own office tables
// among them) and its plain files, in a stable order. The files a database
// keeps beside a table ("-wal", "-shm", "-journal") are part of that table,
// not items of their own; links and anything but folders and regular files
// are left out and named, since the server never follows or serves them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kovra::server {

struct OfficeItem {
    enum class Kind { Folder, Table, File };
    Kind What = Kind::File;
    std::filesystem::path Path;  // absolute
    std::string Relative;        // from the office folder, "/" between components
    std::uint32_t Mode = 0;      // permission bits
};

struct OfficeListing {
    std::vector<OfficeItem> Items;
    std::vector<std::string> LeftOut;  // relative paths of links and other kinds
};

OfficeListing ListOffice(const std::filesystem::path& root);

// The file starts with the SQLite database header.
bool IsDatabaseFile(const std::filesystem::path& file);

}  // namespace kovra::server

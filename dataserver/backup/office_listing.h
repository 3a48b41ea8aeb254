// What an office folder holds, as the snapshot and the check see it: its
// folders, its table files and its plain files, in a stable order. A table
// file is a SQLite database beside which the server keeps its log file
// ("-wal", kept for every table it ever opened), or the server's own office
// tables; any other file is plain, a database a client stored as a document
// among them, and is copied byte for byte. The files a database keeps beside
// a table ("-wal", "-shm", "-journal") are part of that table, not items of
// their own; links and anything but folders and regular files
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
// A table file of the server (above).
bool IsTableFile(const std::filesystem::path& root, const std::filesystem::path& file);

}  // namespace kovra::server

/*
 * Walks the office folder depth first and sorts what it finds into folders, tables, plain files
 * and names left out. Whether a file is a table is judged from its first bytes and the log file
 * beside it, not from its extension. Files a database keeps beside itself are dropped from the
 * list, but only when their base file really is a database.
 */
#include "dataserver/backup/office_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "dataserver/store/office_layout.h"

namespace kovra::server {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// A database's own file beside a table file.
bool IsSideFile(const fs::path& file) {
    const auto name = file.filename().string();
    for (const char* suffix : kSideSuffixes) {
        const std::size_t length = std::strlen(suffix);
        // The length test turns away a file named just "-wal", which has no base name; "a.dat-wal"
        // gives the base "a.dat".
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0) {
            auto base = file.parent_path() / name.substr(0, name.size() - length);
            std::error_code ec;
            // Without a database beside it, a file ending in "-wal" is a plain file like any other
            // and stays in the listing.
            if (fs::is_regular_file(fs::symlink_status(base, ec)) && IsDatabaseFile(base)) {
                return true;
            }
        }
    }
    return false;
}

void Walk(const fs::path& root, const fs::path& folder, OfficeListing& listing) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        entries.push_back(entry);
    // Folder iteration has no fixed order, so sorting is what makes two listings of the same
    // content agree.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const auto& entry : entries) {
        struct stat info {};
        // lstat looks at the entry itself, so a link to a folder is never walked into and cannot
        // lead outside the office or round in a loop.
        if (::lstat(entry.path().c_str(), &info) != 0) continue;
        OfficeItem item;
        item.Path = entry.path();
        item.Relative = fs::relative(entry.path(), root).generic_string();
        item.Mode = info.st_mode & 07777;
        if (S_ISDIR(info.st_mode)) {
            item.What = OfficeItem::Kind::Folder;
            // Added before its contents, so whoever works through the items in order meets each
            // folder ahead of what lies in it.
            listing.Items.push_back(item);
            Walk(root, entry.path(), listing);
        } else if (S_ISREG(info.st_mode)) {
            if (IsSideFile(entry.path())) continue;
            item.What =
                IsTableFile(root, entry.path()) ? OfficeItem::Kind::Table : OfficeItem::Kind::File;
            listing.Items.push_back(item);
        } else if (!S_ISSOCK(info.st_mode)) {
            // The server's administrative socket is no part of the office.
            listing.LeftOut.push_back(item.Relative);
        }
    }
}

}  // namespace

bool IsDatabaseFile(const std::filesystem::path& file) {
    static constexpr char kHeader[] = "SQLite format 3";  // and its closing NUL
    // 16 bytes, because sizeof counts the closing NUL, which is part of the header on disk.
    char head[sizeof kHeader] = {};
    std::ifstream in(file, std::ios::binary);
    // A file shorter than 16 bytes, an empty one included, fails the read and is no database.
    return in.read(head, sizeof head) && std::memcmp(head, kHeader, sizeof kHeader) == 0;
}

bool IsTableFile(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::error_code ec;
    const bool logBeside = fs::is_regular_file(fs::symlink_status(file.string() + "-wal", ec));
    // The office tables count even without a log file. The match is by path text, so `file` must
    // be built from the same `root`, as Walk does.
    return (logBeside || file == OfficeDatabase(root)) && IsDatabaseFile(file);
}

OfficeListing ListOffice(const std::filesystem::path& root) {
    OfficeListing listing;
    Walk(root, root, listing);
    return listing;
}

}  // namespace kovra::server

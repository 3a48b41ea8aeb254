// What the snapshot integration tests share: temporary folders, file bytes,
// and the records of a table file read straight from SQLite (read-only).
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kovra::testing_support {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kovra-backup-XXXXXX");
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The keys of a record-block table file; empty when it cannot be read.
inline std::set<std::string> TableKeys(const std::filesystem::path& file) {
    std::set<std::string> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM kovra_records", -1, &rows, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(rows) == SQLITE_ROW) {
                keys.emplace(static_cast<const char*>(sqlite3_column_blob(rows, 0)),
                             static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)));
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return keys;
}

}  // namespace kovra::testing_support

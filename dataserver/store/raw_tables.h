// The office's raw fixed-record tables (companies, users, profiles, company
// access), kept record by record in the office database with their byte
// layouts untouched. Positions count from 0 in insertion order; the
// identifier that an index read answers for a record is its position + 1.
// Each table has a change date-time that moves whenever records are added.
//
// One instance per thread; the database allows other processes (the admin
// commands) to add records while the server runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataserver/store/sqlite_db.h"

namespace kovra::server {

struct RawTableInfo {
    std::string Name;
    int Handle = 0;
    int RecordSize = 0;
};

// The four tables every office has, with their fixed handles and sizes.
const std::vector<RawTableInfo>& OfficeRawTables();
std::optional<RawTableInfo> RawTableByName(std::string_view name);
std::optional<RawTableInfo> RawTableByHandle(int handle);

struct RawIndexEntry {
    std::int32_t Identifier = 0;
    std::string Record;
};

class RawTables {
  public:
    // Opens (creating when missing) the office database at `file`.
    explicit RawTables(const std::filesystem::path& file);

    int Count(const RawTableInfo& table);
    double ChangeStamp(const RawTableInfo& table);
    std::vector<std::string> Read(const RawTableInfo& table, int position, int count);
    // Entries of the named index whose key is `key`; nothing when the table
    // has no such index or the key is not a number.
    std::vector<RawIndexEntry> ReadByIndex(const RawTableInfo& table, std::string_view index,
                                           std::string_view key);
    bool HasIndex(const RawTableInfo& table, std::string_view index) const;

    // Appends records (each exactly the table's record size) in one commit.
    void Append(const RawTableInfo& table, const std::vector<std::string>& records);

  private:
    void Declare();
    SqliteDb db_;
};

}  // namespace kovra::server

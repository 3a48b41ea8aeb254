// A thin owner of one SQLite connection and of prepared statements. Every
// SQLite failure becomes a StoreError here (SqliteFailure) and nowhere else.
// Values are always bound, never spliced into statement texts.
//
// Not thread-safe: one connection is used by one thread at a time.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kovra::server {

class SqliteStatement;

class SqliteDb {
  public:
    // An empty path opens a private in-memory database.
    static SqliteDb Open(const std::filesystem::path& file);
    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();

    // Runs statement texts without parameters (schema, pragmas).
    void Execute(std::string_view sql);
    SqliteStatement Prepare(std::string_view sql);
    std::int64_t LastInsertRowId() const;
    sqlite3* Raw() const { return db_; }

  private:
    explicit SqliteDb(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Parameters count from 1, as in SQLite.
    SqliteStatement& BindInt(int index, std::int64_t value);
    SqliteStatement& BindDouble(int index, double value);
    SqliteStatement& BindBlob(int index, std::string_view bytes);
    SqliteStatement& BindText(int index, std::string_view text);
    SqliteStatement& BindNull(int index);

    // True while a row is available.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    void Reset();

    std::int64_t Int(int column) const;
    double Double(int column) const;
    std::string Blob(int column) const;
    bool IsNull(int column) const;

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

// The conversion of SQLite errors into the store's error.
[[noreturn]] void SqliteFailure(sqlite3* db, int code, std::string_view doing);

}  // namespace kovra::server

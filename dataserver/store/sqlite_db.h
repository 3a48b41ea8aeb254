// A thin owner of one SQLite connection and of prepared statements. Every
// SQLite failure becomes a StoreError here (SqliteFailure) and nowhere else.
// Values are always bound, never spliced into statement texts.
//
// Not thread-safe: one connection is used by one thread at a time.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::server {

class SqliteStatement;

// Prepared statements of fixed statement texts kept for reuse, found by the
// text's address: only texts that live as long as the program belong here.
class StatementCache {
  public:
    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache();

    sqlite3_stmt* Take(const char* sql);
    // Keeps a reset statement, or finalizes it when the cache is full.
    void Give(const char* sql, sqlite3_stmt* statement);
    void Clear();

  private:
    static constexpr std::size_t kMostKept = 6;
    struct Kept {
        const char* Sql;
        sqlite3_stmt* Statement;
    };
    std::vector<Kept> kept_;
};

// Every statement of every connection is stopped (and fails) once it has run
// this long, so no database file can keep the event loop busy. Zero: no bound.
void SetStatementTimeLimit(std::chrono::milliseconds limit);
// The number of statements stopped so far for running too long.
std::uint64_t StatementsStopped();

class SqliteDb {
  public:
    // An empty path opens a private in-memory database. Every connection runs
    // in defensive mode with untrusted schemas (no functions of the schema's
    // views, triggers or defaults run with side effects); a file that is a
    // link is not opened.
    static SqliteDb Open(const std::filesystem::path& file);
    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();

    // The write-ahead log file is emptied on close instead of removed.
    void KeepLogFile();
    // Runs statement texts without parameters (schema, pragmas).
    void Execute(std::string_view sql);
    SqliteStatement Prepare(std::string_view sql);
    // The same for a statement text that lives as long as the program: the
    // prepared statement is kept for the next call.
    SqliteStatement PrepareFixed(const char* sql);
    std::int64_t LastInsertRowId() const;
    sqlite3* Raw() const { return db_; }

  private:
    explicit SqliteDb(sqlite3* db) : db_(db), cache_(std::make_unique<StatementCache>()) {}
    sqlite3* db_ = nullptr;
    std::unique_ptr<StatementCache> cache_;  // on the heap: kept statements point to it
};

class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    // A statement that goes back to `home` as `sql` when done with.
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement, StatementCache* home, const char* sql)
        : db_(db), statement_(statement), home_(home), sql_(sql) {}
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
    StatementCache* home_ = nullptr;
    const char* sql_ = nullptr;
};

// The conversion of SQLite errors into the store's error.
[[noreturn]] void SqliteFailure(sqlite3* db, int code, std::string_view doing);

}  // namespace kovra::server

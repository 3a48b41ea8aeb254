/*
 * Wraps a SQLite connection, its prepared statements and a small cache that lets fixed statements
 * be reused. PrepareFixed takes a statement from the cache or prepares one, and the
 * SqliteStatement it returns gives it back when destroyed, so such a statement must not outlive
 * the SqliteDb holding the cache. A failed open, prepare, bind or step ends in a StoreError. One
 * time limit serves the whole process: a progress handler compares it with a start time kept per
 * thread and set before each step or Execute.
 */
#include "dataserver/store/sqlite_db.h"

#include <atomic>
#include <utility>

#include "dataserver/store/store_error.h"

namespace kovra::server {

// With a connection, the text is that of its latest failure, so this must run before another call
// on db replaces it. The code is used only when there is no connection.
void SqliteFailure(sqlite3* db, int code, std::string_view doing) {
    std::string text = "Erro na base de dados (";
    text += doing;
    text += "): ";
    text += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw StoreError(text);
}

namespace {

// Before the first connection: a connection takes page memory as it reads
// pages instead of reserving a block up front, so the many small tables kept
// open cost little.
void ConfigureOnce() {
    // sqlite3_config is accepted only before SQLite initializes itself, which the first open does.
    // A static local's initializer runs once even when threads arrive together.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    (void)configured;
}

// Relaxed order is enough for these two, since neither value guards other data.
std::atomic<std::int64_t> statementLimitMs{0};
std::atomic<std::uint64_t> statementsStopped{0};
// When the statement being stepped began (the store runs one at a time).
thread_local std::chrono::steady_clock::time_point statementStarted;

void StartStatementClock() {
    statementStarted = std::chrono::steady_clock::now();
}

// Called by SQLite every few thousand instructions of a running statement.
int StopLongStatement(void*) {
    // Read afresh on each call, so a new limit also applies to a statement already running.
    const auto limit = statementLimitMs.load(std::memory_order_relaxed);
    if (limit <= 0) return 0;
    if (std::chrono::steady_clock::now() - statementStarted < std::chrono::milliseconds(limit)) {
        return 0;
    }
    statementsStopped.fetch_add(1, std::memory_order_relaxed);
    // A nonzero answer makes SQLite interrupt the statement, and Step or Execute then throws for
    // the failed call.
    return 1;
}

// The limit is checked only this often, so a statement can overrun it by the time these
// instructions take.
constexpr int kProgressInstructions = 10000;

void Harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // 16 << 20 is 16,777,216 bytes; a longer text, blob or row makes the statement fail.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 16 << 20);
    sqlite3_progress_handler(db, kProgressInstructions, StopLongStatement, nullptr);
}

}  // namespace

void SetStatementTimeLimit(std::chrono::milliseconds limit) {
    statementLimitMs.store(limit.count(), std::memory_order_relaxed);
}

std::uint64_t StatementsStopped() {
    return statementsStopped.load(std::memory_order_relaxed);
}

SqliteDb SqliteDb::Open(const std::filesystem::path& file) {
    ConfigureOnce();
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection, so callers must keep it to one
    // thread at a time.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    std::string name = file.empty() ? std::string(":memory:") : file.string();
    int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        // A failed open can still leave a handle, so its message is copied out before the handle
        // is closed. Closing a null handle does nothing.
        std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close_v2(db);
        throw StoreError("Erro na base de dados (abertura): " + message);
    }
    sqlite3_extended_result_codes(db, 1);
    Harden(db);
    // A lock held by another connection is waited for up to 5000 ms before the call fails.
    sqlite3_busy_timeout(db, 5000);
    return SqliteDb(db);
}

StatementCache::~StatementCache() {
    Clear();
}

// Taking a statement removes it from the cache, so a second use of the same text while the first
// is still live gets a statement of its own.
sqlite3_stmt* StatementCache::Take(const char* sql) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->Sql == sql) {
            sqlite3_stmt* statement = it->Statement;
            kept_.erase(it);
            return statement;
        }
    }
    return nullptr;
}

// Returned statements join at the back, so when six are kept, a seventh pushes out the one
// returned longest ago. Resetting ends the old run, and clearing the bindings keeps its values
// from reaching the next user.
void StatementCache::Give(const char* sql, sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (kept_.size() >= kMostKept) {
        sqlite3_finalize(kept_.front().Statement);
        kept_.erase(kept_.begin());
    }
    kept_.push_back({sql, statement});
}

void StatementCache::Clear() {
    for (const auto& kept : kept_)
        sqlite3_finalize(kept.Statement);
    kept_.clear();
}

SqliteDb::SqliteDb(SqliteDb&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), cache_(std::move(other.cache_)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
    if (this != &other) {
        if (cache_) cache_->Clear();
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        cache_ = std::move(other.cache_);
    }
    return *this;
}

// Kept statements are finalized first, because sqlite3_close_v2 would otherwise hold the
// connection open until the last one is gone. A moved-from object has no cache and a null
// connection, hence the check.
SqliteDb::~SqliteDb() {
    if (cache_) cache_->Clear();
    sqlite3_close_v2(db_);
}

void SqliteDb::KeepLogFile() {
    int keep = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
}

void SqliteDb::Execute(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    std::string text(sql);
    // Started once for the whole text, so several statements in it share one time limit.
    StartStatementClock();
    char* error = nullptr;
    int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    // The separate error text is dropped because SqliteFailure reads the message from the
    // connection.
    sqlite3_free(error);
    if (code != SQLITE_OK) SqliteFailure(db_, code, "execu\xE7\xE3o");
}

SqliteStatement SqliteDb::Prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    int code =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK) SqliteFailure(db_, code, "preparo");
    return SqliteStatement(db_, statement);
}

std::int64_t SqliteDb::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

SqliteStatement SqliteDb::PrepareFixed(const char* sql) {
    if (sqlite3_stmt* kept = cache_->Take(sql))
        return SqliteStatement(db_, kept, cache_.get(), sql);
    sqlite3_stmt* statement = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long, which affects
    // where it takes the memory from.
    int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) SqliteFailure(db_, code, "preparo");
    return SqliteStatement(db_, statement, cache_.get(), sql);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_),
      statement_(std::exchange(other.statement_, nullptr)),
      home_(other.home_),
      sql_(other.sql_) {}

// Moving from a statement leaves it null, so it is given back or finalized only once.
SqliteStatement::~SqliteStatement() {
    if (statement_ == nullptr) return;
    if (home_ != nullptr) {
        home_->Give(sql_, statement_);
    } else {
        sqlite3_finalize(statement_);
    }
}

namespace {
void Check(sqlite3* db, int code) {
    if (code != SQLITE_OK) SqliteFailure(db, code, "par\xE2metro");
}
}  // namespace

SqliteStatement& SqliteStatement::BindInt(int index, std::int64_t value) {
    Check(db_, sqlite3_bind_int64(statement_, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::BindDouble(int index, double value) {
    Check(db_, sqlite3_bind_double(statement_, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
    // A zero-length blob must still be a blob, not NULL: keys compare as bytes.
    static const char kEmpty = 0;
    const char* data = bytes.empty() ? &kEmpty : bytes.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's view may end
    // right after it.
    Check(db_, sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::BindText(int index, std::string_view text) {
    Check(db_, sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    Check(db_, sqlite3_bind_null(statement_, index));
    return *this;
}

// The clock restarts at every step, so the limit bounds the work up to the next row and not the
// reading of a whole result.
bool SqliteStatement::Step() {
    StartStatementClock();
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    int extended = code;
    // Ends the failed run before throwing. The reset reports the step's error again, so the
    // message read next is still the right one.
    sqlite3_reset(statement_);
    SqliteFailure(db_, extended, "passo");
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

// Columns count from 0, unlike parameters, and a NULL reads as 0.
std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::Double(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string SqliteStatement::Blob(int column) const {
    // The pointer is fetched before the size because fetching may convert the value and change its
    // length. NULL and a zero-length blob both come back as an empty string; IsNull tells them
    // apart.
    const void* data = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    if (data == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace kovra::server

/*
 * Keeps a table of keyed records in SQLite, with a copy in memory that answers lookups while the
 * table is small. Opening checks the schema, then sets up the database and loads the counters and
 * the mirror, in that order. Insert, Write and Delete look the record up first, then change the
 * row, the stamp and the last identifier in one transaction. The count, the last identifier and
 * the mirror follow after the commit. Owners and child links are read from SQL even when the
 * mirror is loaded.
 */
#include "dataserver/store/block_table.h"

#include <algorithm>
#include <limits>

#include "dataserver/store/sql_statements.h"
#include "dataserver/store/stamp_clock.h"
#include "dataserver/store/store_error.h"
#include "dataserver/store/transaction.h"

namespace kovra::server {

namespace {

constexpr const char* kStampName = "stamp";
constexpr const char* kLastIdName = "last_id";

// Queries whose rows come here must select handle, identifier, key and data in this order.
BlockRecord RecordOf(const SqliteStatement& row) {
    return {static_cast<std::int32_t>(row.Int(0)), static_cast<std::int32_t>(row.Int(1)),
            row.Blob(2), row.Blob(3)};
}

// A key with no alternate form stores NULL, which satisfies no SQL comparison, so a prefix search
// on that column passes it by.
void BindAlternate(SqliteStatement& statement, int index, std::string_view key) {
    auto alternate = AlternateKey(key);
    if (alternate.empty()) {
        statement.BindNull(index);
    } else {
        statement.BindBlob(index, alternate);
    }
}

// A key that is a positive decimal number that fits an identifier.
constexpr std::int64_t kMaxId = std::numeric_limits<std::int32_t>::max();

// Returns 0 when the key gives no usable number. Ten digits reach at most 9999999999, so the
// 64-bit value cannot overflow before the range check: "0000000042" gives 42, while "2147483648"
// and "12A" give 0.
std::int64_t KeyNumber(std::string_view key) {
    if (key.empty() || key.size() > 10) return 0;
    std::int64_t value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= 2147483647 ? value : 0;
}

// The schema rows (type, name, table, statement text) of a database, sorted.
std::vector<std::string> ReadSchema(SqliteDb& db) {
    std::vector<std::string> rows;
    auto statement = db.PrepareFixed(sql::kSchemaRows);
    while (statement.Step()) {
        std::string row;
        for (int column = 0; column < 4; ++column) {
            row += statement.Blob(column);
            // Keeps the column edges apart: without it "ab" then "c" would compare equal to "a"
            // then "bc".
            row += '\x1F';
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// What the server's own schema looks like once created.
const std::vector<std::string>& BlockSchemaRows() {
    // Built once by running the schema statements in a scratch database, so both sides of the
    // comparison hold the text as SQLite stores it. An edit to kBlockSchema that alters these rows
    // makes files with the earlier rows fail the check.
    static const std::vector<std::string> rows = [] {
        auto db = SqliteDb::Open({});
        db.Execute(sql::kBlockSchema);
        return ReadSchema(db);
    }();
    return rows;
}

}  // namespace

bool HoldsBlockSchema(SqliteDb& db) {
    return ReadSchema(db) == BlockSchemaRows();
}

// Moves ten leading digits behind the rest, so that a prefix search can start from what followed
// them: "0000000007USR1" becomes "USR10000000007". A key of ten characters or fewer, or with a
// non-digit among the first ten, gives an empty text.
std::string AlternateKey(std::string_view key) {
    constexpr std::size_t kDigits = 10;
    if (key.size() <= kDigits) return {};
    for (std::size_t i = 0; i < kDigits; ++i) {
        if (key[i] < '0' || key[i] > '9') return {};
    }
    return std::string(key.substr(kDigits)) + std::string(key.substr(0, kDigits));
}

// Gives the smallest text that sorts above every key beginning with the prefix. "AB" gives "AC";
// "A" followed by 0xFF drops that byte, which cannot be raised, and gives "B". A prefix that is
// empty or made of 0xFF bytes has no such bound.
std::optional<std::string> PrefixUpperBound(std::string_view prefix) {
    std::string bound(prefix);
    while (!bound.empty() && static_cast<unsigned char>(bound.back()) == 0xFF)
        bound.pop_back();
    if (bound.empty()) return std::nullopt;
    bound.back() = static_cast<char>(static_cast<unsigned char>(bound.back()) + 1);
    return bound;
}

// db_ opens from the member file_, which is declared before it and so already filled; the
// parameter has been moved from by then.
BlockTable::BlockTable(std::string name, std::filesystem::path file, std::string clientFile)
    : name_(std::move(name)),
      file_(std::move(file)),
      clientFile_(std::move(clientFile)),
      db_(SqliteDb::Open(file_)) {
    // Locked first: reading a file in write-ahead mode must not create its
    // shared-memory file.
    if (!InMemory()) db_.Execute(sql::kExclusiveLock);
    Prepare(HasOwnSchema());
}

BlockTable::BlockTable(std::filesystem::path file, ExistingOnly)
    : file_(std::move(file)), db_(SqliteDb::Open(file_)) {
    db_.Execute(sql::kExclusiveLock);
    // False means an empty database, which is refused here instead of being given tables; a
    // foreign schema has already raised inside HasOwnSchema.
    if (!HasOwnSchema()) throw StoreError("O arquivo n\xE3o \xE9 uma tabela do servidor.");
    Prepare(true);
}

// An empty clientFile_ marks a table still without names. Once it is filled, later calls change
// nothing.
void BlockTable::TakeNames(const std::string& name, const std::string& clientFile) {
    if (!clientFile_.empty()) return;
    name_ = name;
    clientFile_ = clientFile;
}

// The order counts: the schema must exist before the version and state are read, and LoadMirror
// relies on the count_ that LoadState sets.
void BlockTable::Prepare(bool existing) {
    if (InMemory()) {
        db_.Execute(sql::kMemoryPragmas);
    } else {
        db_.KeepLogFile();
        db_.Execute(sql::kTableDurability);
    }
    if (!existing) CreateSchema();
    MarkSchemaVersion();
    LoadState();
    LoadMirror();
}

// A small table answers its reads from memory from now on.
void BlockTable::LoadMirror() {
    // Leaving early, here or at the byte limit, hands nothing to the mirror, so it never holds
    // part of a table and reads keep going to SQL.
    if (static_cast<std::size_t>(count_) > RecordMirror::kMostRecords) return;
    std::vector<BlockRecord> records;
    records.reserve(static_cast<std::size_t>(count_));
    std::size_t bytes = 0;
    auto statement = db_.PrepareFixed(sql::kAllRecords);
    // The load stops as soon as the records pass the mirror's byte limit.
    while (statement.Step()) {
        records.push_back(RecordOf(statement));
        bytes += records.back().Key.size() + records.back().Data.size();
        if (bytes > RecordMirror::kMostBytes) return;
    }
    mirror_.Load(std::move(records));
}

// Before anything writes to the file: a file made by anyone else may hold
// views, triggers or other tables that would run inside the server, so only
// an empty database or the server's own schema opens.
bool BlockTable::HasOwnSchema() {
    auto found = ReadSchema(db_);
    if (found.empty()) return false;
    if (found != BlockSchemaRows()) {
        throw StoreError("O arquivo n\xE3o \xE9 uma tabela do servidor.");
    }
    return true;
}

void BlockTable::CreateSchema() {
    Transaction transaction(db_);
    db_.Execute(sql::kBlockSchema);
    db_.Execute(sql::kMarkBlockSchema);
    transaction.Commit();
}

// Files written before the version was kept have the same schema without it.
void BlockTable::MarkSchemaVersion() {
    std::int64_t version = 0;
    if (auto read = db_.PrepareFixed(sql::kSchemaVersion); read.Step()) version = read.Int(0);
    if (version != sql::kBlockSchemaVersion) db_.Execute(sql::kMarkBlockSchema);
}

void BlockTable::LoadState() {
    auto count = db_.PrepareFixed(sql::kCount);
    count_ = count.Step() ? static_cast<std::int32_t>(count.Int(0)) : 0;
    auto meta = db_.PrepareFixed(sql::kMetaRead);
    meta.BindText(1, kLastIdName);
    lastId_ = meta.Step() ? meta.Int(0) : 0;
    auto maxId = db_.PrepareFixed(sql::kMaxId);
    // The larger number wins: a stored 7 with a largest identifier of 9 gives 9, and the next
    // record gets 10. The stored one leads when the newest records were deleted.
    if (maxId.Step()) lastId_ = std::max(lastId_, maxId.Int(0));
    lastId_ = std::clamp<std::int64_t>(lastId_, 0, kMaxId);
    // SQLite accepts new bindings on a stepped statement only after a reset.
    meta.Reset();
    meta.BindText(1, kStampName);
    if (meta.Step()) {
        stamp_ = meta.Double(0);
    } else {
        Transaction transaction(db_);
        Changed(static_cast<std::int32_t>(lastId_));
        transaction.Commit();
    }
}

// Inside a transaction: the stamp moves and the identifier sequence is kept.
void BlockTable::Changed(std::int32_t lastId) {
    double stamp = NextStamp(stamp_);
    auto write = db_.PrepareFixed(sql::kMetaWrite);
    write.BindText(1, kStampName).BindDouble(2, stamp).Run();
    write.Reset();
    // Storing the larger number lets Delete pass 0, and lets a key take a low identifier, without
    // moving the sequence back.
    write.BindText(1, kLastIdName).BindInt(2, std::max<std::int64_t>(lastId_, lastId)).Run();
    stamp_ = stamp;
}

// With lastId_ at 100, the Unique key "0000000042" gives 42 if that is free and 101 if it is
// taken; "abc" gives 101. Nothing is recorded here: Insert stores the number through Changed and
// raises lastId_ after the commit.
std::int32_t BlockTable::NextId(std::string_view key, IdMode mode) {
    if (mode == IdMode::None) return 0;
    if (mode == IdMode::Unique) {
        if (auto number = KeyNumber(key); number > 0) {
            auto used = db_.PrepareFixed(sql::kIdInUse);
            used.BindInt(1, number);
            if (!used.Step()) return static_cast<std::int32_t>(number);
        }
    }
    // Identifiers are never reused, so once the largest was given none is left.
    if (lastId_ >= kMaxId) throw StoreError("Identificadores esgotados.");
    return static_cast<std::int32_t>(lastId_ + 1);
}

// A key already in use writes nothing and returns its holder's handle negated: handle 5 gives -5,
// so Inserted() is false. Empty keys skip the test, so many records may have one.
InsertResult BlockTable::Insert(std::string_view key, std::string_view data, IdMode mode,
                                int owner) {
    if (!key.empty()) {
        if (auto existing = ByKey(key, false)) return {-existing->Handle, existing->Id};
    }
    Transaction transaction(db_);
    std::int32_t id = NextId(key, mode);
    auto insert = db_.PrepareFixed(sql::kInsert);
    insert.BindInt(1, id).BindBlob(2, key);
    BindAlternate(insert, 3, key);
    insert.BindBlob(4, data).BindInt(5, InMemory() ? owner : 0).Run();
    // Taken before Changed runs, since another insert on this connection could replace the last
    // row id.
    auto handle = static_cast<std::int32_t>(db_.LastInsertRowId());
    Changed(id);
    transaction.Commit();
    // An exception before this point leaves count_, lastId_ and mirror_ as they were.
    lastId_ = std::max<std::int64_t>(lastId_, id);
    ++count_;
    mirror_.Inserted({handle, id, std::string(key), std::string(data)});
    return {handle, id};
}

// A record may keep its own key, so the holder is a conflict only when its handle differs. An
// identifier above lastId_ moves the sequence up: writing 50 when lastId_ is 12 makes the next
// sequence number 51.
WriteResult BlockTable::Write(std::int32_t handle, std::int32_t id, std::string_view key,
                              std::string_view data) {
    if (!ByHandle(handle)) return WriteResult::NoRecord;
    if (!key.empty()) {
        auto holder = ByKey(key, false);
        if (holder && holder->Handle != handle) return WriteResult::KeyTaken;
    }
    Transaction transaction(db_);
    auto update = db_.PrepareFixed(sql::kUpdate);
    update.BindInt(1, handle).BindInt(2, id).BindBlob(3, key);
    BindAlternate(update, 4, key);
    update.BindBlob(5, data).Run();
    Changed(id);
    transaction.Commit();
    lastId_ = std::max<std::int64_t>(lastId_, id);
    mirror_.Written(handle, id, key, data);
    return WriteResult::Written;
}

// The record is copied out first: its key is needed to drop the child link, and its contents are
// the return value.
std::optional<BlockRecord> BlockTable::Delete(std::int32_t handle) {
    auto record = ByHandle(handle);
    if (!record) return std::nullopt;
    Transaction transaction(db_);
    db_.PrepareFixed(sql::kDelete).BindInt(1, handle).Run();
    if (!record->Key.empty()) db_.PrepareFixed(sql::kLinkDelete).BindBlob(1, record->Key).Run();
    Changed(0);
    transaction.Commit();
    --count_;
    mirror_.Deleted(handle);
    return record;
}

// The flag, not an empty blob2, says whether there is a second parameter; binding one that the
// statement lacks is an error in SQLite.
std::optional<BlockRecord> BlockTable::One(const char* sql, std::string_view blob1,
                                           std::string_view blob2, bool twoBlobs) {
    auto statement = db_.PrepareFixed(sql);
    statement.BindBlob(1, blob1);
    if (twoBlobs) statement.BindBlob(2, blob2);
    if (!statement.Step()) return std::nullopt;
    return RecordOf(statement);
}

namespace {

// Gives the caller its own value, which stays valid when a later write or delete changes the
// mirror.
std::optional<BlockRecord> Copy(const BlockRecord* record) {
    if (record == nullptr) return std::nullopt;
    return *record;
}

}  // namespace

std::optional<BlockRecord> BlockTable::ByHandle(std::int32_t handle) {
    if (mirror_.Loaded()) return Copy(mirror_.ByHandle(handle));
    auto statement = db_.PrepareFixed(sql::kByHandle);
    statement.BindInt(1, handle);
    if (!statement.Step()) return std::nullopt;
    return RecordOf(statement);
}

std::optional<BlockRecord> BlockTable::ById(std::int32_t id) {
    if (mirror_.Loaded()) return Copy(mirror_.ById(id));
    auto statement = db_.PrepareFixed(sql::kById);
    statement.BindInt(1, id);
    if (!statement.Step()) return std::nullopt;
    return RecordOf(statement);
}

std::optional<BlockRecord> BlockTable::ByKey(std::string_view key, bool prefix) {
    if (mirror_.Loaded()) return Copy(mirror_.ByKey(key, prefix));
    if (!prefix) return One(sql::kByKey, key);
    if (auto bound = PrefixUpperBound(key)) return One(sql::kByKeyRange, key, *bound, true);
    // Reached for a prefix that is empty or made of 0xFF bytes: every key from there on begins
    // with it, so no upper end is needed.
    return One(sql::kByKeyFrom, key);
}

std::vector<BlockRecord> BlockTable::ByPosition(std::int32_t first, std::int32_t count,
                                                bool keyOrder) {
    std::vector<BlockRecord> records;
    // Tested before either path; SQLite would read a negative LIMIT as no limit.
    if (first < 0 || count <= 0) return records;
    if (mirror_.Loaded()) return mirror_.ByPosition(first, count, keyOrder);
    auto statement = db_.PrepareFixed(keyOrder ? sql::kKeyOrder : sql::kInsertionOrder);
    statement.BindInt(1, first).BindInt(2, count);
    while (statement.Step())
        records.push_back(RecordOf(statement));
    return records;
}

std::int32_t BlockTable::CountKeys(std::string_view key, bool prefix) {
    if (mirror_.Loaded()) return mirror_.CountKeys(key, prefix);
    // The Bind calls return the statement for chaining, so std::move is needed to carry it out of
    // the temporary before that ends.
    SqliteStatement statement = [&] {
        if (!prefix) return std::move(db_.PrepareFixed(sql::kCountKey).BindBlob(1, key));
        if (auto bound = PrefixUpperBound(key)) {
            return std::move(
                db_.PrepareFixed(sql::kCountKeyRange).BindBlob(1, key).BindBlob(2, *bound));
        }
        return std::move(db_.PrepareFixed(sql::kCountKeyFrom).BindBlob(1, key));
    }();
    return statement.Step() ? static_cast<std::int32_t>(statement.Int(0)) : 0;
}

// Goes to SQL even with the mirror loaded, because the records that RecordOf builds carry no
// owner.
std::vector<BlockRecord> BlockTable::OwnedBy(int owner) {
    std::vector<BlockRecord> records;
    auto statement = db_.PrepareFixed(sql::kByOwner);
    statement.BindInt(1, owner);
    while (statement.Step())
        records.push_back(RecordOf(statement));
    return records;
}

int BlockTable::OwnerOf(std::int32_t handle) {
    auto statement = db_.PrepareFixed(sql::kOwnerOf);
    statement.BindInt(1, handle);
    return statement.Step() ? static_cast<int>(statement.Int(0)) : 0;
}

// Changed is not called, so a new link leaves the table's stamp as it was.
void BlockTable::LinkChild(std::string_view parentKey, const ChildLink& child) {
    auto statement = db_.PrepareFixed(sql::kLinkWrite);
    statement.BindBlob(1, parentKey).BindBlob(2, child.Table).BindBlob(3, child.ClientFile).Run();
}

std::optional<ChildLink> BlockTable::ChildOf(std::string_view parentKey) {
    auto statement = db_.PrepareFixed(sql::kLinkRead);
    statement.BindBlob(1, parentKey);
    if (!statement.Step()) return std::nullopt;
    return ChildLink{statement.Blob(0), statement.Blob(1)};
}

void BlockTable::ReleaseMemory() {
    sqlite3_db_release_memory(db_.Raw());
}

void BlockTable::Checkpoint() {
    if (!InMemory()) db_.Execute(sql::kCheckpoint);
}

}  // namespace kovra::server

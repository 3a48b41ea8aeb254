// Every SQL statement of the store, in one place. All are fixed texts: keys,
// names, paths and data texts reach them only as bound values. Keys are BLOBs
// so that they compare as bytes; key-prefix reads are key ranges, never LIKE,
// because keys hold "_" and "%".
#pragma once

namespace kovra::server::sql {

// Both kinds of database are written with a write-ahead log and a full sync
// on every commit: an acknowledged change survives a killed server and a
// crashed machine.
inline constexpr const char* kDurability =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;";
inline constexpr const char* kMemoryPragmas = "PRAGMA synchronous=OFF;";

// A record-block table file has one connection, this server's: it is locked
// for as long as the table is open and its log file stays beside it, emptied
// on close, so opening and leaving a table neither creates nor removes files
// in its folder. Durability is the same as above.
inline constexpr const char* kTableDurability =
    "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
    " PRAGMA journal_size_limit=0; PRAGMA foreign_keys=OFF;";

inline constexpr const char* kExclusiveLock = "PRAGMA locking_mode=EXCLUSIVE";

inline constexpr const char* kBegin = "BEGIN IMMEDIATE";
inline constexpr const char* kCommit = "COMMIT";
inline constexpr const char* kRollback = "ROLLBACK";
inline constexpr const char* kCheckpoint = "PRAGMA wal_checkpoint(TRUNCATE)";

// ---- Record-block tables: one database per table file (or in memory).

// The schema is created once per file; its version is kept in the file.
inline constexpr const char* kSchemaVersion = "PRAGMA user_version";
inline constexpr int kBlockSchemaVersion = 1;
inline constexpr const char* kMarkBlockSchema = "PRAGMA user_version=1";
inline constexpr const char* kSchemaRows =
    "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema ORDER BY type, name";

inline constexpr const char* kBlockSchema =
    "CREATE TABLE IF NOT EXISTS kovra_records("
    " handle INTEGER PRIMARY KEY AUTOINCREMENT,"
    " id INTEGER NOT NULL,"
    " key BLOB NOT NULL,"
    " alt_key BLOB,"
    " data BLOB NOT NULL,"
    " owner INTEGER NOT NULL DEFAULT 0);"
    "CREATE UNIQUE INDEX IF NOT EXISTS kovra_records_unique_key"
    " ON kovra_records(key) WHERE key <> x'';"
    "CREATE INDEX IF NOT EXISTS kovra_records_key_order ON kovra_records(key, handle);"
    "CREATE INDEX IF NOT EXISTS kovra_records_alt_key"
    " ON kovra_records(alt_key) WHERE alt_key IS NOT NULL;"
    "CREATE INDEX IF NOT EXISTS kovra_records_id ON kovra_records(id);"
    "CREATE INDEX IF NOT EXISTS kovra_records_owner ON kovra_records(owner) WHERE owner <> 0;"
    "CREATE TABLE IF NOT EXISTS kovra_meta(name TEXT PRIMARY KEY, value);"
    "CREATE TABLE IF NOT EXISTS kovra_child_links("
    " parent_key BLOB PRIMARY KEY, child_table BLOB NOT NULL, child_file BLOB NOT NULL);";

inline constexpr const char* kMetaRead = "SELECT value FROM kovra_meta WHERE name = ?1";
inline constexpr const char* kMetaWrite =
    "INSERT INTO kovra_meta(name, value) VALUES(?1, ?2)"
    " ON CONFLICT(name) DO UPDATE SET value = excluded.value";

inline constexpr const char* kCount = "SELECT count(*) FROM kovra_records";
inline constexpr const char* kMaxId = "SELECT coalesce(max(id), 0) FROM kovra_records";
inline constexpr const char* kIdInUse = "SELECT 1 FROM kovra_records WHERE id = ?1 LIMIT 1";

inline constexpr const char* kInsert =
    "INSERT INTO kovra_records(id, key, alt_key, data, owner) VALUES(?1, ?2, ?3, ?4, ?5)";
inline constexpr const char* kUpdate =
    "UPDATE kovra_records SET id = ?2, key = ?3, alt_key = ?4, data = ?5 WHERE handle = ?1";
inline constexpr const char* kDelete = "DELETE FROM kovra_records WHERE handle = ?1";

#define KOVRA_RECORD_COLUMNS "SELECT handle, id, key, data FROM kovra_records"
inline constexpr const char* kByHandle = KOVRA_RECORD_COLUMNS " WHERE handle = ?1";
inline constexpr const char* kById = KOVRA_RECORD_COLUMNS " WHERE id = ?1 ORDER BY handle LIMIT 1";
inline constexpr const char* kByKey =
    KOVRA_RECORD_COLUMNS " WHERE key = ?1 ORDER BY handle LIMIT 1";
inline constexpr const char* kByKeyRange =
    KOVRA_RECORD_COLUMNS " WHERE key >= ?1 AND key < ?2 ORDER BY key, handle LIMIT 1";
inline constexpr const char* kByKeyFrom =
    KOVRA_RECORD_COLUMNS " WHERE key >= ?1 ORDER BY key, handle LIMIT 1";
inline constexpr const char* kInsertionOrder =
    KOVRA_RECORD_COLUMNS " ORDER BY handle LIMIT ?2 OFFSET ?1";
inline constexpr const char* kKeyOrder =
    KOVRA_RECORD_COLUMNS " ORDER BY key, handle LIMIT ?2 OFFSET ?1";
inline constexpr const char* kAllRecords = KOVRA_RECORD_COLUMNS " ORDER BY handle";
inline constexpr const char* kByOwner = KOVRA_RECORD_COLUMNS " WHERE owner = ?1 ORDER BY handle";
#undef KOVRA_RECORD_COLUMNS
inline constexpr const char* kOwnerOf = "SELECT owner FROM kovra_records WHERE handle = ?1";

inline constexpr const char* kCountKey = "SELECT count(*) FROM kovra_records WHERE key = ?1";
inline constexpr const char* kCountKeyRange =
    "SELECT (SELECT count(*) FROM kovra_records WHERE key >= ?1 AND key < ?2)"
    " + (SELECT count(*) FROM kovra_records WHERE alt_key >= ?1 AND alt_key < ?2)";
inline constexpr const char* kCountKeyFrom =
    "SELECT (SELECT count(*) FROM kovra_records WHERE key >= ?1)"
    " + (SELECT count(*) FROM kovra_records WHERE alt_key >= ?1)";

inline constexpr const char* kLinkWrite =
    "INSERT INTO kovra_child_links(parent_key, child_table, child_file) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(parent_key) DO UPDATE SET child_table = excluded.child_table,"
    " child_file = excluded.child_file";
inline constexpr const char* kLinkRead =
    "SELECT child_table, child_file FROM kovra_child_links WHERE parent_key = ?1";
inline constexpr const char* kLinkDelete = "DELETE FROM kovra_child_links WHERE parent_key = ?1";

// ---- Raw fixed-record office tables: one database for the office.

inline constexpr const char* kRawSchema =
    "CREATE TABLE IF NOT EXISTS raw_tables("
    " name TEXT PRIMARY KEY, handle INTEGER NOT NULL UNIQUE,"
    " record_size INTEGER NOT NULL, changed_at REAL NOT NULL);"
    "CREATE TABLE IF NOT EXISTS raw_records("
    " table_name TEXT NOT NULL, position INTEGER NOT NULL, record BLOB NOT NULL,"
    " PRIMARY KEY(table_name, position));"
    "CREATE TABLE IF NOT EXISTS raw_index("
    " table_name TEXT NOT NULL, index_name TEXT NOT NULL, index_key INTEGER NOT NULL,"
    " position INTEGER NOT NULL, PRIMARY KEY(table_name, index_name, index_key, position));";

inline constexpr const char* kRawDeclare =
    "INSERT INTO raw_tables(name, handle, record_size, changed_at) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(name) DO NOTHING";
inline constexpr const char* kRawTable =
    "SELECT handle, record_size, changed_at FROM raw_tables WHERE name = ?1";
inline constexpr const char* kRawTouch = "UPDATE raw_tables SET changed_at = ?2 WHERE name = ?1";
inline constexpr const char* kRawCount = "SELECT count(*) FROM raw_records WHERE table_name = ?1";
inline constexpr const char* kRawAppend =
    "INSERT INTO raw_records(table_name, position, record) VALUES(?1, ?2, ?3)";
inline constexpr const char* kRawIndexAdd =
    "INSERT OR IGNORE INTO raw_index(table_name, index_name, index_key, position)"
    " VALUES(?1, ?2, ?3, ?4)";
inline constexpr const char* kRawRead =
    "SELECT record FROM raw_records WHERE table_name = ?1 AND position >= ?2"
    " ORDER BY position LIMIT ?3";
inline constexpr const char* kRawByIndex =
    "SELECT r.position, r.record FROM raw_index i JOIN raw_records r"
    " ON r.table_name = i.table_name AND r.position = i.position"
    " WHERE i.table_name = ?1 AND i.index_name = ?2 AND i.index_key = ?3 ORDER BY r.position";

}  // namespace kovra::server::sql

// One record-block table: records of a handle (positive, never reused), an
// identifier, a key (unique when not empty; compared as bytes) and a data
// text, with the table's record count and change stamp. A table with a file
// is a SQLite database at that file; a table without one lives in memory
// (the same schema in a private in-memory database), and remembers which
// session inserted each record.
//
// Identifiers by mode: None keeps 0; Sequence numbers a table's records 1, 2,
// 3, ... (never reusing a number); Unique takes the key's number when the key
// is a positive decimal number (up to 10 digits, 32 bits) that no record uses yet, and
// otherwise the next number of the same sequence.
//
// Position reads follow insertion order, or key order (bytes, then handle)
// when the caller asks for it. A small table also holds its records in memory
// and answers reads from there.
//
// Not thread-safe; owned by the registry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dataserver/store/block_record.h"
#include "dataserver/store/record_mirror.h"
#include "dataserver/store/sqlite_db.h"

namespace kovra::server {

// Whether the database holds exactly the schema of the server's tables.
bool HoldsBlockSchema(SqliteDb& db);

enum class IdMode { None = 0, Sequence = 1, Unique = 2 };

inline constexpr std::size_t kMaxKeyLength = 255;

struct InsertResult {
    std::int32_t Handle = 0;  // negative: the key exists; its absolute value is that record
    std::int32_t Id = 0;
    bool Inserted() const { return Handle > 0; }
};

enum class WriteResult { Written, NoRecord, KeyTaken };

struct ChildLink {
    std::string Table;
    std::string ClientFile;
};

class BlockTable {
  public:
    // An empty `file` makes a table in memory. `clientFile` is the file name
    // as the client gave it (answered back by "BCFileName").
    BlockTable(std::string name, std::filesystem::path file, std::string clientFile);
    // Opens a table file that already holds the server's schema, writing
    // nothing to any other file (raises StoreError for those). Its name and
    // client file come from the first client that enters it (TakeNames).
    struct ExistingOnly {};
    BlockTable(std::filesystem::path file, ExistingOnly);
    BlockTable(const BlockTable&) = delete;
    BlockTable& operator=(const BlockTable&) = delete;

    const std::string& Name() const { return name_; }
    // A table opened ahead has no names until a client enters it.
    void TakeNames(const std::string& name, const std::string& clientFile);
    bool InMemory() const { return file_.empty(); }
    const std::filesystem::path& File() const { return file_; }
    const std::string& ClientFile() const { return clientFile_; }
    std::int32_t Count() const { return count_; }
    double Stamp() const { return stamp_; }

    InsertResult Insert(std::string_view key, std::string_view data, IdMode mode, int owner);
    WriteResult Write(std::int32_t handle, std::int32_t id, std::string_view key,
                      std::string_view data);
    std::optional<BlockRecord> Delete(std::int32_t handle);

    std::optional<BlockRecord> ByHandle(std::int32_t handle);
    std::optional<BlockRecord> ById(std::int32_t id);
    // Exact, or the first record in key order whose key begins with `key`.
    std::optional<BlockRecord> ByKey(std::string_view key, bool prefix);
    std::vector<BlockRecord> ByPosition(std::int32_t first, std::int32_t count, bool keyOrder);
    // A prefix count also counts the records whose alternate key (see
    // AlternateKey) begins with `key`.
    std::int32_t CountKeys(std::string_view key, bool prefix);
    std::vector<BlockRecord> OwnedBy(int owner);
    // The session that inserted a record of a table in memory (0: none).
    int OwnerOf(std::int32_t handle);

    void LinkChild(std::string_view parentKey, const ChildLink& child);
    std::optional<ChildLink> ChildOf(std::string_view parentKey);

    // Moves everything into the database file itself, so that a plain copy
    // of the file holds every committed record.
    void Checkpoint();
    // Gives back the memory of cached pages (the table is going idle; a small
    // table answers its reads from its records in memory).
    void ReleaseMemory();

    // The table's own connection, for the snapshot and the check of a running
    // office (under the store's lock, reads only).
    SqliteDb& Database() { return db_; }

  private:
    // Durability, schema, state and mirror of a database just opened.
    void Prepare(bool existing);
    bool HasOwnSchema();
    void CreateSchema();
    void MarkSchemaVersion();
    void LoadState();
    std::int32_t NextId(std::string_view key, IdMode mode);
    void Changed(std::int32_t lastId);
    std::optional<BlockRecord> One(const char* sql, std::string_view blob1,
                                   std::string_view blob2 = {}, bool twoBlobs = false);
    void LoadMirror();

    std::string name_;
    std::filesystem::path file_;
    std::string clientFile_;
    SqliteDb db_;
    std::int32_t count_ = 0;
    double stamp_ = 0;
    std::int64_t lastId_ = 0;
    RecordMirror mirror_;
};

}  // namespace kovra::server

// The record-block tables that clients have open, their client entries with
// the tables' event logs, and what each session set for each table name
// (index order, parent link). Tables are found by their file (any spelling of
// the same path is the same table) or, without a file, by their name.
//
// A table's file is identified by its device and inode, so two spellings
// of one file are one table and two files are never one. A file table stays
// open while any entry has it, and after its last entry
// leaves it waits among the idle tables (the least recently left is closed
// first) so that the next entry does not open the database again; the plain
// file commands close an idle table before they touch its file. A table in
// memory stays while it has entries or records. When a session ends, its
// entries leave and the records it inserted into tables in memory are deleted.
//
// Not thread-safe; the service serialises calls.
#pragma once

#include <cstddef>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dataserver/store/block_table.h"
#include "dataserver/store/event_queue.h"
#include "dataserver/store/folder_names.h"
#include "dataserver/store/office_map.h"
#include "dataserver/store/path_mapper.h"
#include "dataserver/store/record_files.h"

namespace kovra::server {

// What one session set for one table name. Commands name the table, not the
// entry, so these settings are shared by the session's entries of that name.
struct SessionTable {
    std::shared_ptr<BlockTable> Table;  // null once the table's file was deleted
    bool KeyOrder = false;
    std::string ParentName;
    std::string ParentKey;
    std::vector<int> Entries;
};

// Bounds of what one session, or one table's events, may hold.
struct RegistryLimits {
    std::size_t IdleTables = 0;         // file tables kept open without entries
    std::size_t SessionEntries = 4096;  // entries one session may hold at once
    std::size_t EventLogBytes = EventLog::kDefaultMaxBytes;  // per table
    std::size_t SessionMemoryBytes = std::size_t{16} << 20;  // in tables in memory
};

class BlockRegistry {
  public:
    BlockRegistry(std::filesystem::path root, RegistryLimits limits);
    explicit BlockRegistry(std::filesystem::path root, std::size_t idleTables = 0);
    BlockRegistry(const BlockRegistry&) = delete;
    BlockRegistry& operator=(const BlockRegistry&) = delete;

    // Opens the table for a new entry of the session and answers the entry
    // number. An empty client file opens the table in memory. Raises
    // StoreError for a refused path or file, past the session's entry limit,
    // and for a file some session has open for writing.
    int Enter(int session, const std::string& name, const std::string& clientFile);
    bool Leave(int session, int entry);
    SessionTable* Find(int session, std::string_view name);
    // Ends the session's entries and removes what it inserted into tables in
    // memory; walks only what the session holds.
    void CloseSession(int session);

    // Logs the event for every entry of the table.
    void Notify(const BlockTable& table, const DataEvent& event);
    std::optional<std::vector<DataEvent>> Flush(int session, int entry);
    int SessionsWith(const BlockTable& table) const;

    // Bytes the session keeps in tables in memory: Charge raises StoreError
    // when a change would take it past its limit.
    void ChargeMemory(int session, BlockTable& table, std::int64_t bytes);
    void NoteMemoryInsert(int session, const std::shared_ptr<BlockTable>& table);

    // The parent table a session linked to: its own open table of that name,
    // else any open table of that name.
    std::shared_ptr<BlockTable> TableNamed(int session, std::string_view name);

    // Opens an existing table file ahead of any client and keeps it among
    // the idle tables, while the idle tables have room. Answers false when
    // the file is not taken (open already, being written, not a table of
    // the server, no room).
    bool OpenAhead(const std::filesystem::path& mapped);
    bool IdleRoom() const { return idle_.size() < limits_.IdleTables; }

    // The plain file commands ask about table files through these. An idle
    // table counts as open until it is closed.
    std::shared_ptr<BlockTable> OpenTableAt(const std::filesystem::path& mapped) const;
    // Closes the table of that file if no entry has it.
    void CloseIfIdle(const std::filesystem::path& mapped);
    bool OpenByOtherSession(const std::filesystem::path& mapped, int session) const;
    // Closes the table of that file for every entry (its file is going away).
    void Discard(const std::filesystem::path& mapped);
    // A record file may have been written into `folder`.
    void RecordFilesMayHaveChanged(const std::filesystem::path& folder) {
        recordFileScan_.Forget(folder);
    }
    // A file (by its identity) opened and closed for writing by a session: no
    // table opens on it meanwhile.
    void WriterOpened(const std::string& identity) { ++writers_[identity]; }
    void WriterClosed(const std::string& identity);
    // Whether a session has the file open for writing now.
    bool WriteOpen(const std::filesystem::path& mapped) const;

    // Client paths through the folder name cache; Changed tells the cache
    // that something at `path` was created or removed. The server's own
    // files are refused here, whatever the spelling, for every command.
    MappedPath Map(std::string_view clientPath);
    // What each file of the office is.
    OfficeMap& Office() { return office_; }
    const OfficeMap& Office() const { return office_; }
    void Changed(const std::filesystem::path& path) { names_.Forget(path); }
    const FolderNames& Names() const { return names_; }

    const std::filesystem::path& Root() const { return root_; }

    // Entries looked at so far and event bytes held now (tests count them).
    std::size_t EntryVisits() const { return entryVisits_; }
    std::size_t EventBytes() const;

  private:
    struct Entry {
        int Session = 0;
        std::shared_ptr<BlockTable> Table;
        std::string Name;  // upper-case, as the session's table settings are kept
        std::uint64_t Cursor = 0;
        std::multiset<std::uint64_t>::iterator CursorAt;  // in the table's cursors
    };
    // What the registry keeps for each open table.
    struct TableUse {
        std::string Identity;
        std::set<int> Entries;
        EventLog Events;
        std::multiset<std::uint64_t> Cursors;  // of its entries: the slowest first
    };

    std::shared_ptr<BlockTable> Acquire(const std::string& name, const std::string& clientFile);
    std::shared_ptr<BlockTable> AcquireFile(const std::string& name, const std::string& clientFile);
    void Adopt(const std::string& identity, const std::shared_ptr<BlockTable>& table);
    std::shared_ptr<BlockTable> TakeIdle(const std::string& identity);
    std::shared_ptr<BlockTable> OpenTable(const std::string& identity);
    std::shared_ptr<BlockTable> OpenTableNamed(const std::string& clientFile);
    void RememberSpelling(const std::string& clientFile, const std::string& identity,
                          const std::shared_ptr<BlockTable>& table);
    void ReleaseIfUnused(const std::shared_ptr<BlockTable>& table);
    void KeepIdle(const std::string& identity, std::shared_ptr<BlockTable> table);
    bool HasEntries(const BlockTable& table) const;
    void RemoveOwnedRecords(int session);

    std::filesystem::path root_;
    OfficeMap office_;
    RegistryLimits limits_;
    // Open tables by identity ("MEM:" and the name, or "FILE:" and the file's
    // device and inode), and what is kept for each.
    std::map<std::string, std::shared_ptr<BlockTable>> tables_;
    std::unordered_map<const BlockTable*, TableUse> uses_;
    // Idle file tables by identity, and their identities, least recently left first.
    struct IdleTable {
        std::shared_ptr<BlockTable> Table;
        std::list<std::string>::iterator InOrder;
    };
    std::map<std::string, IdleTable> idle_;
    std::list<std::string> idleOrder_;
    // Client file paths, exactly as sent, of tables opened by them: identity.
    struct Spelling {
        std::string Identity;
        std::weak_ptr<BlockTable> Table;
    };
    std::unordered_map<std::string, Spelling> spellings_;
    std::map<int, Entry> entries_;
    std::map<int, std::set<int>> sessionEntries_;  // by session, never empty
    std::map<std::pair<int, std::string>, SessionTable> sessionTables_;
    // Tables in memory each session inserted into, and the bytes it keeps there.
    std::map<int, std::set<std::shared_ptr<BlockTable>>> memoryInserts_;
    std::map<int, std::int64_t> memoryBytes_;
    std::map<std::string, int> writers_;
    RecordFileScan recordFileScan_;
    FolderNames names_;
    int nextEntry_ = 1;
    mutable std::size_t entryVisits_ = 0;
};

}  // namespace kovra::server

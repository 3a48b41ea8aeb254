/*
 * Keeps track of which record-block tables are open, who uses them and which events each user has
 * yet to read. Enter finds a table among the open ones, then the idle ones, and only then opens
 * its file; the new entry gets a cursor into the table's single event log. Notify appends to that
 * log, and Flush reads from the entry's cursor and drops what every entry has passed. Leave
 * removes the entry, and ReleaseIfUnused then closes the table or makes it idle. An open table
 * must be in both tables_ and uses_, an idle one in neither.
 */
#include "dataserver/store/block_registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "dataserver/store/beneath_root.h"
#include "dataserver/store/record_files.h"
#include "dataserver/store/store_error.h"
#include "foundation/text_rules.h"

namespace kovra::server {

namespace {

constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// Upper case makes "Agenda" and "AGENDA" one table, "MEM:AGENDA". The prefix keeps names apart
// from file identities, which share the same map.
std::string MemoryIdentity(std::string_view name) {
    return "MEM:" + AsciiUpperText(name);
}

std::optional<std::string> FileIdentity(const std::filesystem::path& mapped) {
    auto identity = FileIdentityAt(mapped);
    if (!identity) return std::nullopt;
    return "FILE:" + *identity;
}

// The suffix is appended to the file name itself: "a.db" gives "a.db-wal". Joining with the path's
// slash operator would name a file inside a folder "a.db".
std::filesystem::path SideFile(const std::filesystem::path& file, std::string_view suffix) {
    auto side = file;
    side += std::string(suffix);
    return side;
}

// The database's own files beside a table file must be plain files too, or
// the database would write through a link.
void CheckSideFiles(const std::filesystem::path& file) {
    for (auto suffix : kSideSuffixes) {
        // An absent side file passes. The check looks at the link itself, so a link to a plain
        // file is refused too.
        auto info = StatNoFollow(SideFile(file, suffix));
        if (info && !S_ISREG(info->st_mode)) {
            throw StoreError("Arquivo auxiliar da tabela inv\xE1lido.");
        }
    }
}

}  // namespace

// The office map is built from the member, because the parameter has already been moved from. This
// relies on root_ being declared before office_.
BlockRegistry::BlockRegistry(std::filesystem::path root, RegistryLimits limits)
    : root_(std::move(root)), office_(root_), limits_(limits) {}

MappedPath BlockRegistry::Map(std::string_view clientPath) {
    auto mapped = MapClientPath(root_, clientPath, &names_);
    // The check runs on the mapped path, so it does not depend on how the client spelled it. The
    // path is cleared so that a refused result carries nothing to open.
    if (mapped.Ok() && office_.ServerOwn(mapped.Path)) {
        mapped.Path.clear();
        mapped.Error = "Caminho inv\xE1lido: arquivo reservado do servidor.";
    }
    return mapped;
}

// Sets only the number of idle tables; the other limits keep their defaults.
BlockRegistry::BlockRegistry(std::filesystem::path root, std::size_t idleTables)
    : BlockRegistry(std::move(root), RegistryLimits{idleTables}) {}

// The identity must not be in tables_ yet, since emplace would keep the old table. A table coming
// back from idle starts with an empty event log and no cursors.
void BlockRegistry::Adopt(const std::string& identity, const std::shared_ptr<BlockTable>& table) {
    tables_.emplace(identity, table);
    uses_.try_emplace(table.get(), TableUse{identity, {}, EventLog(limits_.EventLogBytes), {}});
}

std::shared_ptr<BlockTable> BlockRegistry::Acquire(const std::string& name,
                                                   const std::string& clientFile) {
    if (!clientFile.empty()) return AcquireFile(name, clientFile);
    auto identity = MemoryIdentity(name);
    if (auto found = OpenTable(identity)) return found;
    auto table = std::make_shared<BlockTable>(name, std::filesystem::path(), clientFile);
    Adopt(identity, table);
    return table;
}

std::shared_ptr<BlockTable> BlockRegistry::AcquireFile(const std::string& name,
                                                       const std::string& clientFile) {
    // A known spelling skips the mapping and the file checks below.
    if (auto known = OpenTableNamed(clientFile)) return known;
    auto result = Map(clientFile);
    if (!result.Ok()) throw StoreError(result.Error);
    const auto& mapped = result.Path;
    CheckSideFiles(mapped);
    auto identity = FileIdentity(mapped);
    if (!identity) {
        // Something without a file identity, such as a folder, already has this name, so no table
        // can be created there.
        if (StatNoFollow(mapped)) throw StoreError("O caminho n\xE3o \xE9 um arquivo.");
        // A new table file: log files left beside an old file of that name
        // must not be applied to it.
        if (!MakeFoldersBeneath(root_, mapped.parent_path())) {
            throw StoreError("N\xE3o foi poss\xEDvel criar a pasta da tabela.");
        }
        for (auto suffix : kSideSuffixes)
            ::unlink(SideFile(mapped, suffix).c_str());
        // O_EXCL makes the creation fail if another file took the name since the check above, so
        // the table starts from an empty file of its own.
        int fd = OpenBeneath(root_, mapped, O_RDWR | O_CREAT | O_EXCL);
        if (fd < 0) throw StoreError("N\xE3o foi poss\xEDvel criar o arquivo da tabela.");
        ::close(fd);
        // The folder name cache must learn of the new file before later paths are mapped. The
        // identity can be read only now, because the inode did not exist before.
        Changed(mapped);
        identity = FileIdentity(mapped);
        if (!identity) throw StoreError("N\xE3o foi poss\xEDvel criar o arquivo da tabela.");
    }
    // The same file may be open under another spelling; sharing that object keeps one table, one
    // event log and one set of entries per file.
    if (auto found = OpenTable(*identity)) {
        found->TakeNames(name, clientFile);
        RememberSpelling(clientFile, *identity, found);
        return found;
    }
    // Reached only when the table is neither open nor idle. Opening it now would put the database
    // over a file that a plain file command is still writing.
    if (writers_.contains(*identity)) {
        throw StoreError("Arquivo aberto para grava\xE7\xE3o por uma conex\xE3o.");
    }
    auto table = std::make_shared<BlockTable>(name, mapped, clientFile);
    Adopt(*identity, table);
    RememberSpelling(clientFile, *identity, table);
    return table;
}

int BlockRegistry::Enter(int session, const std::string& name, const std::string& clientFile) {
    // Tested before Acquire, so a refused entry neither opens nor creates a file. With the default
    // limit, a session holding 4096 entries is refused the next one.
    if (auto held = sessionEntries_.find(session);
        held != sessionEntries_.end() && held->second.size() >= limits_.SessionEntries) {
        throw StoreError("Tabelas abertas demais nesta conex\xE3o.");
    }
    auto table = Acquire(name, clientFile);
    try {
        // Records found in files are imported before the new entry exists: entries already there
        // get an insert event, while the new one starts after these events and sees the records by
        // reading the table.
        for (const auto& record : ImportRecordFiles(*table, recordFileScan_)) {
            Notify(*table, {record.Handle, record.Id, record.Key, kEventInserted});
        }
    } catch (...) {
        // The table may have been opened just for this entry; without this it would stay open with
        // nobody to release it.
        ReleaseIfUnused(table);
        throw;
    }
    int number = nextEntry_++;
    auto upper = AsciiUpperText(name);
    auto& use = uses_.at(table.get());
    // The cursor is kept twice: as a number in the entry and as an element of the table's ordered
    // cursors. The stored iterator lets Leave and Flush remove exactly this element.
    const auto cursor = use.Events.End();
    entries_[number] = Entry{session, table, upper, cursor, use.Cursors.insert(cursor)};
    use.Entries.insert(number);
    auto& state = sessionTables_[{session, upper}];
    // True for a first entry and also when the session reuses a name for another file. Commands by
    // that name then go to the newest table, and its index order starts again from the default.
    if (state.Table != table) {
        state.Table = table;
        state.KeyOrder = false;
    }
    state.Entries.push_back(number);
    sessionEntries_[session].insert(number);
    return number;
}

bool BlockRegistry::Leave(int session, int entry) {
    auto found = entries_.find(entry);
    if (found == entries_.end() || found->second.Session != session) return false;
    ++entryVisits_;
    // The table and name are taken out first because the entry is erased before they are needed.
    // The copied pointer also keeps the table alive until the end.
    auto table = found->second.Table;
    auto name = std::move(found->second.Name);
    // The table is null after Discard, which destroyed the cursors too, so the stored iterator
    // must not be used then.
    if (table) {
        if (auto use = uses_.find(table.get()); use != uses_.end()) {
            use->second.Cursors.erase(found->second.CursorAt);
        }
    }
    entries_.erase(found);
    if (auto own = sessionEntries_.find(session); own != sessionEntries_.end()) {
        own->second.erase(entry);
        if (own->second.empty()) sessionEntries_.erase(own);
    }
    if (auto state = sessionTables_.find({session, name}); state != sessionTables_.end()) {
        std::erase(state->second.Entries, entry);
        // The session's index order and parent link for this name last until its last entry of
        // that name leaves.
        if (state->second.Entries.empty()) sessionTables_.erase(state);
    }
    if (table) {
        if (auto use = uses_.find(table.get()); use != uses_.end())
            use->second.Entries.erase(entry);
        // Must follow the removal of the entry number, or the table would still count as used.
        ReleaseIfUnused(table);
    }
    return true;
}

bool BlockRegistry::HasEntries(const BlockTable& table) const {
    auto use = uses_.find(&table);
    return use != uses_.end() && !use->second.Entries.empty();
}

// The caller must pass a pointer of its own, not the one inside tables_, because the table is
// still used after that map drops it.
void BlockRegistry::ReleaseIfUnused(const std::shared_ptr<BlockTable>& table) {
    if (HasEntries(*table)) return;
    // A table in memory exists nowhere else, so it stays open while it has records, even without
    // entries.
    if (table->InMemory() && table->Count() > 0) return;
    auto use = uses_.find(table.get());
    if (use == uses_.end()) return;
    auto identity = std::move(use->second.Identity);
    uses_.erase(use);
    tables_.erase(identity);
    if (!table->InMemory()) KeepIdle(identity, table);
}

void BlockRegistry::KeepIdle(const std::string& identity, std::shared_ptr<BlockTable> table) {
    if (limits_.IdleTables == 0) return;
    // Removes any earlier place of this identity, so that the order list and the map keep one
    // element each per table.
    TakeIdle(identity);
    table->ReleaseMemory();
    idleOrder_.push_back(identity);
    idle_[identity] = {std::move(table), std::prev(idleOrder_.end())};
    // With room for 2, tables left in the order A, B, C close A. The identity is copied because
    // TakeIdle erases the list element it came from.
    while (idle_.size() > limits_.IdleTables) {
        auto oldest = idleOrder_.front();
        TakeIdle(oldest);
    }
}

// Only removes the table from the idle lists. A caller that ignores the answer thereby closes it,
// unless someone else still holds the pointer.
std::shared_ptr<BlockTable> BlockRegistry::TakeIdle(const std::string& identity) {
    auto found = idle_.find(identity);
    if (found == idle_.end()) return nullptr;
    auto table = std::move(found->second.Table);
    idleOrder_.erase(found->second.InOrder);
    idle_.erase(found);
    return table;
}

bool BlockRegistry::OpenAhead(const std::filesystem::path& mapped) {
    // Checked first so that opening ahead never pushes out a table that a client used.
    if (!IdleRoom()) return false;
    auto identity = FileIdentity(mapped);
    if (!identity || tables_.contains(*identity) || idle_.contains(*identity) ||
        writers_.contains(*identity)) {
        return false;
    }
    try {
        CheckSideFiles(mapped);
        KeepIdle(*identity, std::make_shared<BlockTable>(mapped, BlockTable::ExistingOnly{}));
    } catch (const StoreError&) {
        return false;
    }
    return true;
}

void BlockRegistry::CloseIfIdle(const std::filesystem::path& mapped) {
    if (auto identity = FileIdentity(mapped)) TakeIdle(*identity);
}

// A table found idle is adopted again, so the answer is an open table or null. Use OpenTableAt to
// look without changing its state.
std::shared_ptr<BlockTable> BlockRegistry::OpenTable(const std::string& identity) {
    if (auto found = tables_.find(identity); found != tables_.end()) return found->second;
    auto idle = TakeIdle(identity);
    if (idle) Adopt(identity, idle);
    return idle;
}

// A table open or idle holds its file, so a client path that named it names
// it again without going to the file system. The spelling holds the table
// object itself: once that table is closed, its file's inode may belong to
// another file, and the spelling no longer counts.
std::shared_ptr<BlockTable> BlockRegistry::OpenTableNamed(const std::string& clientFile) {
    auto spelling = spellings_.find(clientFile);
    if (spelling == spellings_.end()) return nullptr;
    auto remembered = spelling->second.Table.lock();
    auto table = remembered ? OpenTable(spelling->second.Identity) : nullptr;
    if (!table || table != remembered) {
        spellings_.erase(spelling);
        return nullptr;
    }
    return table;
}

// With 8 idle tables allowed and 2 open, the bound is 4 * 10 + 64 = 104 spellings. Forgetting them
// costs only speed: the next Enter maps the path and finds the table by identity.
void BlockRegistry::RememberSpelling(const std::string& clientFile, const std::string& identity,
                                     const std::shared_ptr<BlockTable>& table) {
    // Spellings of closed tables are dropped as they are met; past this many
    // they are all forgotten at once.
    if (spellings_.size() >= 4 * (limits_.IdleTables + tables_.size()) + 64) spellings_.clear();
    spellings_[clientFile] = {identity, table};
}

// The pointer stays valid until the session's last entry of that name leaves. Its table may be
// null after Discard, so callers must test both.
SessionTable* BlockRegistry::Find(int session, std::string_view name) {
    auto found = sessionTables_.find({session, AsciiUpperText(name)});
    return found == sessionTables_.end() ? nullptr : &found->second;
}

void BlockRegistry::NoteMemoryInsert(int session, const std::shared_ptr<BlockTable>& table) {
    if (table->InMemory()) memoryInserts_[session].insert(table);
}

// Only growth is tested against the limit; a negative amount gives bytes back. With a limit of
// 16777216 and 16777000 held, 200 more pass and 300 more raise StoreError. Giving back more than
// is held ends at 0.
void BlockRegistry::ChargeMemory(int session, BlockTable& table, std::int64_t bytes) {
    if (!table.InMemory() || bytes == 0) return;
    auto& held = memoryBytes_[session];
    if (bytes > 0 && held + bytes > static_cast<std::int64_t>(limits_.SessionMemoryBytes)) {
        throw StoreError("Limite de dados em tabelas de mem\xF3ria desta conex\xE3o atingido.");
    }
    held = std::max<std::int64_t>(0, held + bytes);
    if (held == 0) memoryBytes_.erase(session);
}

void BlockRegistry::RemoveOwnedRecords(int session) {
    auto inserted = memoryInserts_.find(session);
    if (inserted == memoryInserts_.end()) return;
    auto tables = std::move(inserted->second);
    memoryInserts_.erase(inserted);
    for (const auto& table : tables) {
        try {
            for (const auto& record : table->OwnedBy(session)) {
                table->Delete(record.Handle);
                // Other sessions with entries on the table learn of each deletion through its log.
                Notify(*table, {record.Handle, record.Id, record.Key, kEventDeleted});
            }
        } catch (const StoreError&) {
            // The entries still leave; a memory table that fails cannot outlive the server.
        }
        // The session may have left this table earlier while its records kept it open; no later
        // Leave would release it then.
        ReleaseIfUnused(table);
    }
}

void BlockRegistry::CloseSession(int session) {
    RemoveOwnedRecords(session);
    memoryBytes_.erase(session);
    auto own = sessionEntries_.find(session);
    if (own == sessionEntries_.end()) return;
    // Copied because Leave erases from this very set, and erases the set itself with the last
    // entry.
    const std::vector<int> entries(own->second.begin(), own->second.end());
    for (int number : entries)
        Leave(session, number);
}

void BlockRegistry::Notify(const BlockTable& table, const DataEvent& event) {
    auto use = uses_.find(&table);
    // Without entries nobody could read the event, and a later entry starts at the end of the log
    // anyway.
    if (use == uses_.end() || use->second.Entries.empty()) return;
    use->second.Events.Push(event);
}

std::optional<std::vector<DataEvent>> BlockRegistry::Flush(int session, int entry) {
    auto found = entries_.find(entry);
    if (found == entries_.end() || found->second.Session != session) return std::nullopt;
    // After Discard the entry is still valid but has no table, so it answers an empty list, not
    // the "unknown entry" result.
    if (!found->second.Table) return std::vector<DataEvent>{};
    auto use = uses_.find(found->second.Table.get());
    if (use == uses_.end()) return std::vector<DataEvent>{};
    ++entryVisits_;
    auto& flushed = found->second;
    auto& log = use->second.Events;
    auto events = log.TakeFrom(flushed.Cursor);
    auto& cursors = use->second.Cursors;
    // The old element is replaced so that the first cursor is again that of the slowest entry.
    // With cursors 5, 9 and 12, an entry going from 5 to 12 leaves 9 first, and events before 9
    // can go.
    cursors.erase(flushed.CursorAt);
    flushed.CursorAt = cursors.insert(flushed.Cursor);
    log.DropBefore(*cursors.begin());
    return events;
}

// Counts sessions, not entries: entries of sessions 3, 3 and 7 give 2.
int BlockRegistry::SessionsWith(const BlockTable& table) const {
    auto use = uses_.find(&table);
    if (use == uses_.end()) return 0;
    std::set<int> sessions;
    for (int number : use->second.Entries)
        sessions.insert(entries_.at(number).Session);
    entryVisits_ += use->second.Entries.size();
    return static_cast<int>(sessions.size());
}

std::shared_ptr<BlockTable> BlockRegistry::TableNamed(int session, std::string_view name) {
    // The session's own table wins, unless Discard emptied it. The search that follows covers open
    // tables but not idle ones, and meets "FILE:" identities before "MEM:" ones.
    if (auto* own = Find(session, name); own != nullptr && own->Table) return own->Table;
    auto upper = AsciiUpperText(name);
    for (const auto& [identity, table] : tables_) {
        if (AsciiUpperText(table->Name()) == upper) return table;
    }
    return nullptr;
}

std::shared_ptr<BlockTable> BlockRegistry::OpenTableAt(const std::filesystem::path& mapped) const {
    auto identity = FileIdentity(mapped);
    if (!identity) return nullptr;
    if (auto found = tables_.find(*identity); found != tables_.end()) return found->second;
    auto idle = idle_.find(*identity);
    return idle == idle_.end() ? nullptr : idle->second.Table;
}

bool BlockRegistry::OpenByOtherSession(const std::filesystem::path& mapped, int session) const {
    auto table = OpenTableAt(mapped);
    if (!table) return false;
    auto use = uses_.find(table.get());
    // An idle table has no use record, so it counts as open by nobody.
    if (use == uses_.end()) return false;
    for (int number : use->second.Entries) {
        if (entries_.at(number).Session != session) return true;
    }
    return false;
}

// Must run while the file still exists, since the table is found by the file's identity. Entries
// stay registered with a null table, so clients can still flush and leave them.
void BlockRegistry::Discard(const std::filesystem::path& mapped) {
    auto identity = FileIdentity(mapped);
    if (!identity) return;
    TakeIdle(*identity);
    auto found = tables_.find(*identity);
    if (found == tables_.end()) return;
    auto table = found->second;
    tables_.erase(found);
    auto use = uses_.find(table.get());
    if (use == uses_.end()) return;
    for (int number : use->second.Entries) {
        auto& entry = entries_.at(number);
        entry.Table.reset();
        // The session may have opened another table under this name since; only a setting that
        // still points to the discarded table is cleared.
        if (auto state = sessionTables_.find({entry.Session, entry.Name});
            state != sessionTables_.end() && state->second.Table == table) {
            state->second.Table.reset();
        }
    }
    uses_.erase(use);
}

std::size_t BlockRegistry::EventBytes() const {
    std::size_t bytes = 0;
    for (const auto& [table, use] : uses_)
        bytes += use.Events.Bytes();
    return bytes;
}

bool BlockRegistry::WriteOpen(const std::filesystem::path& mapped) const {
    auto identity = FileIdentity(mapped);
    return identity && writers_.contains(*identity);
}

// Writers are counted: with two open on one file, the first close leaves 1 and tables stay refused
// until the second. An unknown identity is ignored.
void BlockRegistry::WriterClosed(const std::string& identity) {
    auto found = writers_.find(identity);
    if (found != writers_.end() && --found->second <= 0) writers_.erase(found);
}

}  // namespace kovra::server

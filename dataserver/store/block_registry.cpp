#include "dataserver/store/block_registry.h"

#include <set>
#include <system_error>

#include "dataserver/store/path_mapper.h"
#include "dataserver/store/record_files.h"
#include "dataserver/store/store_error.h"
#include "foundation/text_rules.h"

namespace kovra::server {

namespace {

std::string MemoryIdentity(std::string_view name) {
    return "MEM:" + AsciiUpperText(name);
}
std::string FileIdentity(const std::filesystem::path& mapped) {
    return "FILE:" + PathIdentity(mapped);
}

}  // namespace

BlockRegistry::BlockRegistry(std::filesystem::path root, std::size_t idleTables)
    : root_(std::move(root)), idleLimit_(idleTables) {}

std::shared_ptr<BlockTable> BlockRegistry::Acquire(const std::string& name,
                                                   const std::string& clientFile) {
    std::filesystem::path mapped;
    std::string identity = MemoryIdentity(name);
    if (!clientFile.empty()) {
        if (auto known = OpenTableNamed(clientFile)) return known;
        auto result = MapClientPath(root_, clientFile);
        if (!result.Ok()) throw StoreError(result.Error);
        mapped = result.Path;
        identity = FileIdentity(mapped);
        RememberSpelling(clientFile, identity);
    }
    if (auto found = OpenTable(identity)) return found;
    if (!mapped.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(mapped.parent_path(), ec);
    }
    auto table = std::make_shared<BlockTable>(name, mapped, clientFile);
    tables_.emplace(identity, table);
    return table;
}

int BlockRegistry::Enter(int session, const std::string& name, const std::string& clientFile) {
    if (auto held = sessionEntries_.find(session);
        held != sessionEntries_.end() && held->second >= kMaxSessionEntries) {
        throw StoreError("Tabelas abertas demais nesta conex\xE3o.");
    }
    auto table = Acquire(name, clientFile);
    for (const auto& record : ImportRecordFiles(*table, recordFileScan_)) {
        Notify(*table, {record.Handle, record.Id, record.Key, kEventInserted});
    }
    int number = nextEntry_++;
    entries_[number] = Entry{session, table, {}};
    auto& state = sessionTables_[{session, AsciiUpperText(name)}];
    if (state.Table != table) {
        state.Table = table;
        state.KeyOrder = false;
    }
    state.Entries.push_back(number);
    ++sessionEntries_[session];
    return number;
}

bool BlockRegistry::Leave(int session, int entry) {
    auto found = entries_.find(entry);
    if (found == entries_.end() || found->second.Session != session) return false;
    auto table = found->second.Table;
    entries_.erase(found);
    if (--sessionEntries_[session] == 0) sessionEntries_.erase(session);
    for (auto it = sessionTables_.begin(); it != sessionTables_.end();) {
        auto& list = it->second.Entries;
        if (it->first.first == session) std::erase(list, entry);
        it = it->first.first == session && list.empty() ? sessionTables_.erase(it) : std::next(it);
    }
    if (table) ReleaseIfUnused(table);
    return true;
}

bool BlockRegistry::HasEntries(const BlockTable& table) const {
    for (const auto& [number, entry] : entries_) {
        if (entry.Table.get() == &table) return true;
    }
    return false;
}

void BlockRegistry::ReleaseIfUnused(const std::shared_ptr<BlockTable>& table) {
    if (HasEntries(*table)) return;
    if (table->InMemory() && table->Count() > 0) return;
    for (auto it = tables_.begin(); it != tables_.end(); ++it) {
        if (it->second == table) {
            auto identity = it->first;
            tables_.erase(it);
            if (!table->InMemory()) KeepIdle(identity, table);
            return;
        }
    }
}

void BlockRegistry::KeepIdle(const std::string& identity, std::shared_ptr<BlockTable> table) {
    if (idleLimit_ == 0) return;
    TakeIdle(identity);
    table->ReleaseMemory();
    idleOrder_.push_back(identity);
    idle_[identity] = {std::move(table), std::prev(idleOrder_.end())};
    while (idle_.size() > idleLimit_) {
        auto oldest = idleOrder_.front();
        TakeIdle(oldest);
    }
}

std::shared_ptr<BlockTable> BlockRegistry::TakeIdle(const std::string& identity) {
    auto found = idle_.find(identity);
    if (found == idle_.end()) return nullptr;
    auto table = std::move(found->second.Table);
    idleOrder_.erase(found->second.InOrder);
    idle_.erase(found);
    return table;
}

void BlockRegistry::CloseIfIdle(const std::filesystem::path& mapped) {
    TakeIdle(FileIdentity(mapped));
}

std::shared_ptr<BlockTable> BlockRegistry::OpenTable(const std::string& identity) {
    if (auto found = tables_.find(identity); found != tables_.end()) return found->second;
    auto idle = TakeIdle(identity);
    if (idle) tables_.emplace(identity, idle);
    return idle;
}

// A table open or idle holds its file, so a client path that named it names
// it again without going to the file system.
std::shared_ptr<BlockTable> BlockRegistry::OpenTableNamed(const std::string& clientFile) {
    auto spelling = spellings_.find(clientFile);
    if (spelling == spellings_.end()) return nullptr;
    auto table = OpenTable(spelling->second);
    if (!table) spellings_.erase(spelling);
    return table;
}

void BlockRegistry::RememberSpelling(const std::string& clientFile, const std::string& identity) {
    // Spellings of closed tables are dropped as they are met; past this many
    // they are all forgotten at once.
    if (spellings_.size() >= 4 * (idleLimit_ + tables_.size()) + 64) spellings_.clear();
    spellings_[clientFile] = identity;
}

SessionTable* BlockRegistry::Find(int session, std::string_view name) {
    auto found = sessionTables_.find({session, AsciiUpperText(name)});
    return found == sessionTables_.end() ? nullptr : &found->second;
}

void BlockRegistry::RemoveOwnedRecords(int session) {
    std::vector<std::shared_ptr<BlockTable>> memoryTables;
    for (const auto& [identity, table] : tables_) {
        if (table->InMemory()) memoryTables.push_back(table);
    }
    for (const auto& table : memoryTables) {
        for (const auto& record : table->OwnedBy(session)) {
            table->Delete(record.Handle);
            Notify(*table, {record.Handle, record.Id, record.Key, kEventDeleted});
        }
    }
}

void BlockRegistry::CloseSession(int session) {
    try {
        RemoveOwnedRecords(session);
    } catch (const StoreError&) {
        // The entries still leave; a memory table that fails cannot outlive the server.
    }
    std::vector<int> own;
    for (const auto& [number, entry] : entries_) {
        if (entry.Session == session) own.push_back(number);
    }
    for (int number : own)
        Leave(session, number);
    std::vector<std::shared_ptr<BlockTable>> all;
    for (const auto& [identity, table] : tables_)
        all.push_back(table);
    for (const auto& table : all)
        ReleaseIfUnused(table);
}

void BlockRegistry::Notify(const BlockTable& table, const DataEvent& event) {
    for (auto& [number, entry] : entries_) {
        if (entry.Table.get() == &table) entry.Events.Push(event);
    }
}

std::optional<std::vector<DataEvent>> BlockRegistry::Flush(int session, int entry) {
    auto found = entries_.find(entry);
    if (found == entries_.end() || found->second.Session != session) return std::nullopt;
    return found->second.Events.TakeAll();
}

int BlockRegistry::SessionsWith(const BlockTable& table) const {
    std::set<int> sessions;
    for (const auto& [number, entry] : entries_) {
        if (entry.Table.get() == &table) sessions.insert(entry.Session);
    }
    return static_cast<int>(sessions.size());
}

std::shared_ptr<BlockTable> BlockRegistry::TableNamed(int session, std::string_view name) {
    if (auto* own = Find(session, name); own != nullptr && own->Table) return own->Table;
    auto upper = AsciiUpperText(name);
    for (const auto& [identity, table] : tables_) {
        if (AsciiUpperText(table->Name()) == upper) return table;
    }
    return nullptr;
}

std::shared_ptr<BlockTable> BlockRegistry::OpenTableAt(const std::filesystem::path& mapped) const {
    auto identity = FileIdentity(mapped);
    if (auto found = tables_.find(identity); found != tables_.end()) return found->second;
    auto idle = idle_.find(identity);
    return idle == idle_.end() ? nullptr : idle->second.Table;
}

bool BlockRegistry::OpenByOtherSession(const std::filesystem::path& mapped, int session) const {
    auto table = OpenTableAt(mapped);
    if (!table) return false;
    for (const auto& [number, entry] : entries_) {
        if (entry.Table == table && entry.Session != session) return true;
    }
    return false;
}

void BlockRegistry::Discard(const std::filesystem::path& mapped) {
    CloseIfIdle(mapped);
    auto found = tables_.find(FileIdentity(mapped));
    if (found == tables_.end()) return;
    auto table = found->second;
    tables_.erase(found);
    for (auto& [number, entry] : entries_) {
        if (entry.Table == table) entry.Table.reset();
    }
    for (auto& [key, state] : sessionTables_) {
        if (state.Table == table) state.Table.reset();
    }
}

}  // namespace kovra::server

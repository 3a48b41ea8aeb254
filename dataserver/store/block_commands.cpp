/*
 * Answers the numbered table commands of a client. Handle finds the table the session entered
 * under its HANDLE and packs it with the parameters into a Call, which Dispatch hands to one
 * method per command; Enter has to come before the others, as it creates that session state. When
 * a view is set, Guarded asks it before the dispatch and the reading methods work on the rows it
 * shows. Changes are charged to the session's memory and disk accounts and then announced through
 * the registry.
 */
#include "dataserver/store/block_commands.h"

#include <algorithm>

#include "dataserver/store/record_files.h"
#include "dataserver/store/store_error.h"
#include "foundation/text_rules.h"

namespace kovra::server {

namespace {

// More records than this in one request are cut down to it without an error; the client sees from
// the count in the reply how many came.
constexpr std::int32_t kMaxBlockRecords = 10000;
// Compared before a record is appended, so a block may end above it by one record.
constexpr std::size_t kMaxBlockText = 4 * 1024 * 1024;
// Records fetched from the table at a time; between two fetches the keep-alive callback runs.
constexpr std::int32_t kBlockChunk = 500;
// A record must fit one reply (at most 9,999,999 bytes with its head) when
// read on its own, or no client could ever read it back.
constexpr std::size_t kMaxRecordData = 4 * 1024 * 1024;

// Without a table the count and the stamp keep their defaults. Both are read at the moment of the
// call, so a reply built after a change carries the new values.
RecordBlockReply Status(const BlockTable* table, bool ok, std::string text = {}) {
    RecordBlockReply reply;
    reply.Ok = ok;
    reply.Text = std::move(text);
    if (table != nullptr) {
        reply.RecordCount = table->Count();
        reply.ChangeStamp = table->Stamp();
    }
    return reply;
}

// Every single-record read answers in this shape: the key in Text, the handle and id in the two
// values, the data in Body. A missing record is an ordinary reply with Ok false, not an exception.
RecordBlockReply RecordReply(const BlockTable& table, const std::optional<BlockRecord>& record) {
    if (!record) return Status(&table, false, "Registro n\xE3o encontrado.");
    auto reply = Status(&table, true, record->Key);
    reply.FirstValue = record->Handle;
    reply.SecondValue = record->Id;
    reply.Body = record->Data;
    return reply;
}

std::string KeyParam(const RequestParams& params, std::string_view name) {
    auto key = params.TextOr(name, "");
    // An overlong key is refused, not shortened, since two long keys could become the same one
    // when cut.
    if (key.size() > kMaxKeyLength) throw StoreError("Chave com mais de 255 caracteres.");
    return key;
}

std::string DataParam(const RequestParams& params) {
    auto data = params.TextOr("SDDADOS", "");
    if (data.size() > kMaxRecordData) throw StoreError("Registro grande demais.");
    return data;
}

std::string TrimmedFile(const RequestParams& params) {
    return Trim(params.TextOr("BDNOMEARQUIVO", ""));
}

}  // namespace

RecordBlockReply BlockCommands::Handle(int session, const RequestEnvelope& request,
                                       const std::function<void()>& keepAlive) {
    RequestParams params(request);
    // Entering and leaving go before the lookup: a table being entered has no state yet, and Leave
    // goes by entry number and copes with a missing state.
    if (request.Command == 88) return Enter(session, params);
    if (request.Command == 89) return Leave(session, params);
    auto* state = registry_.Find(session, params.Text("HANDLE"));
    if (state == nullptr) return Status(nullptr, false, "Tabela n\xE3o aberta.");
    // The session's state can outlive its table. That case gets a message of its own, different
    // from a table that was not entered.
    if (!state->Table)
        return Status(nullptr, false,
                      "Tabela exclu\xED"
                      "da.");
    auto table = state->Table;  // keeps the table alive through the call
    // Call holds references to the locals above and to the session's state, so it must not be kept
    // beyond this command.
    const Call call{session, params, *state, *table, table, keepAlive};
    return view_ != nullptr ? Guarded(request.Command, call) : Dispatch(request.Command, call);
}

// Check decides before anything is read or changed. NotFound answers exactly like a missing
// record, while Refused leaves through an exception.
RecordBlockReply BlockCommands::Guarded(int command, const Call& call) {
    switch (view_->Check(call.Session, command, call.Table, call.Params)) {
        case BlockView::Verdict::NotFound:
            return Status(&call.Table, false, "Registro n\xE3o encontrado.");
        case BlockView::Verdict::Refused:
            throw StoreError("Acesso recusado.");
        case BlockView::Verdict::Go:
            break;
    }
    auto reply = Dispatch(command, call);
    // The table's size as this session sees it.
    if (const auto* rows = Rows(call)) reply.RecordCount = static_cast<std::int32_t>(rows->size());
    return reply;
}

// Null means there is no row list to go by, and callers then read the table directly. Otherwise
// positions and counts refer to this list, in the order the session selected.
const std::vector<BlockRecord>* BlockCommands::Rows(const Call& call) {
    if (view_ == nullptr) return nullptr;
    return view_->Rows(call.Session, call.Table, call.State.KeyOrder);
}

std::optional<BlockRecord> BlockCommands::Seen(const Call& call,
                                               std::optional<BlockRecord> record) {
    // A hidden record becomes an empty one, which RecordReply reports with the same text as a
    // record that does not exist.
    if (record && view_ != nullptr && !view_->Sees(call.Session, call.Table, *record)) return {};
    return record;
}

// Commands 90 and 104 run the same insert, and 100 and 102 just report the table's size and stamp.
// An unknown number gives a failed reply and leaves the session's tables as they were.
RecordBlockReply BlockCommands::Dispatch(int command, const Call& call) {
    switch (command) {
        case 90:
        case 104:
            return Insert(call);
        case 91:
            return Write(call);
        case 92:
            return Read(call);
        case 93:
            return Delete(call);
        case 97:
            return ReadById(call);
        case 98:
            return ReadByKey(call);
        case 99:
            return ReadAt(call);
        case 100:
        case 102:
            return Status(&call.Table, true);
        case 105:
            return ReadBlock(call);
        case 109:
            return SelectIndex(call);
        case 111:
            return SetParent(call, false);
        case 113:
            return SetParent(call, true);
        case 114:
            return ChildInfo(call);
        case 115:
            return RaiseEvent(call);
        case 116:
            return FlushEvents(call);
        case 117:
            return CountKeys(call);
        case 118:
            return ClientCount(call);
        case 120:
            return FileName(call);
        default:
            return Status(&call.Table, false, "Comando n\xE3o suportado.");
    }
}

RecordBlockReply BlockCommands::Enter(int session, const RequestParams& params) {
    const auto& name = params.Text("HANDLE");
    if (name.empty() || name.size() > kMaxKeyLength)
        throw StoreError("Nome de tabela inv\xE1lido.");
    // A table the view does not allow is reported as not found, and the registry is not touched,
    // so no entry is left to undo.
    if (view_ != nullptr &&
        view_->MayEnter(session, name, TrimmedFile(params)) != BlockView::Verdict::Go)
        return Status(nullptr, false, "Tabela n\xE3o encontrada.");
    int entry = registry_.Enter(session, name, TrimmedFile(params));
    auto reply = Status(registry_.Find(session, name)->Table.get(), true);
    // The client has to keep this entry number: Leave expects it back in SDINTEGER.
    reply.FirstValue = entry;
    return reply;
}

RecordBlockReply BlockCommands::Leave(int session, const RequestParams& params) {
    auto* state = registry_.Find(session, params.Text("HANDLE"));
    // Copied before the registry gives up the entry, since state may be gone afterwards while the
    // reply still needs the table's count and stamp.
    auto table = state != nullptr ? state->Table : nullptr;
    bool ok = registry_.Leave(session, params.Int("SDINTEGER"));
    return Status(table.get(), ok, ok ? "" : "Entrada n\xE3o encontrada.");
}

// Memory is charged before the insert and given back if the table throws or refuses the key, so
// the account matches what is stored. Disk use is checked before and charged once the record is
// in.
RecordBlockReply BlockCommands::Insert(const Call& call) {
    auto key = KeyParam(call.Params, "SDCHAVE");
    auto data = DataParam(call.Params);
    // SDBOOLEAN wins when both flags are set; with neither, the record is inserted with
    // IdMode::None.
    IdMode mode = call.Params.Flag("SDBOOLEAN")    ? IdMode::Unique
                  : call.Params.Flag("SDBOOLEAN2") ? IdMode::Sequence
                                                   : IdMode::None;
    // A record counts as its key plus its data: a 10-byte key with 90 bytes of data is charged as
    // 100.
    const auto size = static_cast<std::int64_t>(key.size() + data.size());
    CheckDisk(call, static_cast<std::size_t>(size));
    registry_.ChargeMemory(call.Session, call.Table, size);
    InsertResult result;
    try {
        result = call.Table.Insert(key, data, mode, call.Session);
    } catch (...) {
        registry_.ChargeMemory(call.Session, call.Table, -size);
        throw;
    }
    if (!result.Inserted()) registry_.ChargeMemory(call.Session, call.Table, -size);
    if (result.Inserted()) {
        registry_.NoteMemoryInsert(call.Session, call.TableHeld);
        ChargeDisk(call, size);
    }
    if (!result.Inserted()) {
        auto reply = Status(&call.Table, false, "Chave j\xE1 existente.");
        // The handle and id come from the insert result, so the client gets them along with the
        // refusal.
        reply.FirstValue = result.Handle;
        reply.SecondValue = result.Id;
        return reply;
    }
    // Sent after the record is stored and charged. The table's own listeners hear of it first,
    // then its parent.
    registry_.Notify(call.Table, {result.Handle, result.Id, key, kEventInserted});
    NotifyParent(call);
    auto reply = Status(&call.Table, true);
    reply.FirstValue = result.Handle;
    reply.SecondValue = result.Id;
    return reply;
}

// Replaces a record's key and data under its handle and id. As with Insert, the memory charge is
// made first and taken back when nothing was written.
RecordBlockReply BlockCommands::Write(const Call& call) {
    auto handle = call.Params.Int("SDINTEGER");
    auto id = call.Params.Int("SDID");
    auto key = KeyParam(call.Params, "SDCHAVE");
    auto data = DataParam(call.Params);
    CheckDisk(call, key.size() + data.size());
    // Worked out before the write, while the old record can still be measured.
    const auto grown = MemoryGrowth(call, handle, key.size() + data.size());
    registry_.ChargeMemory(grown.first, call.Table, grown.second);
    auto result = call.Table.Write(handle, id, key, data);
    if (result != WriteResult::Written) {
        registry_.ChargeMemory(grown.first, call.Table, -grown.second);
    } else {
        // Disk is charged the full new size and memory just the difference. Growing a record from
        // 100 to 120 bytes costs 20 in a memory table but 120 in a disk table.
        ChargeDisk(call, static_cast<std::int64_t>(key.size() + data.size()));
    }
    switch (result) {
        case WriteResult::NoRecord:
            return Status(&call.Table, false, "Registro n\xE3o encontrado.");
        case WriteResult::KeyTaken:
            return Status(&call.Table, false, "Chave j\xE1 existente.");
        case WriteResult::Written:
            break;
    }
    registry_.Notify(call.Table, {handle, id, key, kEventChanged});
    return Status(&call.Table, true);
}

void BlockCommands::CheckDisk(const Call& call, std::size_t bytes) {
    // Tables in memory are left to the memory account, and without a disk account there is no
    // limit to check. ChargeDisk uses the same condition and the two must stay alike.
    if (disk_ != nullptr && !call.Table.InMemory()) disk_->Check(call.Session, bytes);
}

void BlockCommands::ChargeDisk(const Call& call, std::int64_t bytes) {
    if (disk_ != nullptr && !call.Table.InMemory()) disk_->Charge(call.Session, bytes);
}

// Who keeps a record of a table in memory, and how many bytes more it keeps
// once the record holds `size` bytes.
std::pair<int, std::int64_t> BlockCommands::MemoryGrowth(const Call& call, std::int32_t handle,
                                                         std::size_t size) {
    // A disk table or an unknown handle gives a charge of zero. In a memory table the charge goes
    // to the record's owner, who may be another session than the writer, and it is negative when
    // the record shrinks.
    if (!call.Table.InMemory()) return {0, 0};
    auto old = call.Table.ByHandle(handle);
    if (!old) return {0, 0};
    return {call.Table.OwnerOf(handle),
            static_cast<std::int64_t>(size) -
                static_cast<std::int64_t>(old->Key.size() + old->Data.size())};
}

RecordBlockReply BlockCommands::Read(const Call& call) {
    return RecordReply(call.Table, Seen(call, call.Table.ByHandle(call.Params.Int("SDINTEGER"))));
}

RecordBlockReply BlockCommands::Delete(const Call& call) {
    const auto handle = call.Params.Int("SDINTEGER");
    // The owner has to be asked for before the delete, because the handle leads to no record
    // afterwards.
    const int owner = call.Table.InMemory() ? call.Table.OwnerOf(handle) : 0;
    auto removed = call.Table.Delete(handle);
    if (!removed) return Status(&call.Table, false, "Registro n\xE3o encontrado.");
    // Gives back what the removed record counted for, measured on the copy that Delete returns.
    registry_.ChargeMemory(owner, call.Table,
                           -static_cast<std::int64_t>(removed->Key.size() + removed->Data.size()));
    // The exported file goes with its record, or it would stay behind with nothing pointing to it.
    RemoveExportedRecordFile(call.Table, removed->Handle);
    registry_.Notify(call.Table, {removed->Handle, removed->Id, removed->Key, kEventDeleted});
    return Status(&call.Table, true);
}

RecordBlockReply BlockCommands::ReadById(const Call& call) {
    return RecordReply(call.Table, Seen(call, call.Table.ById(call.Params.Int("SDID"))));
}

RecordBlockReply BlockCommands::ReadByKey(const Call& call) {
    auto key = KeyParam(call.Params, "SDCHAVE");
    bool prefix = call.Params.Flag("SDBOOLEAN");
    // Records without a key are not found by key: an empty exact key names none.
    if (key.empty() && !prefix) return RecordReply(call.Table, std::nullopt);
    // With the prefix flag one record is answered, and the view is asked about that one alone: if
    // it is hidden, the reply is not found and no further match is tried.
    return RecordReply(call.Table, Seen(call, call.Table.ByKey(key, prefix)));
}

RecordBlockReply BlockCommands::ReadAt(const Call& call) {
    if (const auto* rows = Rows(call)) {
        // Positions count from 0 within the visible rows, so with 3 rows 0 to 2 are valid; a
        // negative position or 3 gives not found.
        const auto position = call.Params.Int("SDINTEGER");
        if (position < 0 || position >= static_cast<std::int32_t>(rows->size()))
            return RecordReply(call.Table, std::nullopt);
        return RecordReply(call.Table, (*rows)[static_cast<std::size_t>(position)]);
    }
    auto records = call.Table.ByPosition(call.Params.Int("SDINTEGER"), 1, call.State.KeyOrder);
    if (records.empty()) return RecordReply(call.Table, std::nullopt);
    return RecordReply(call.Table, records.front());
}

// Sends a run of records from position SDINTEGER, at most SDID of them, and puts the number sent
// in FirstValue. A count of zero or less sends none. The client continues at its start plus that
// number.
RecordBlockReply BlockCommands::ReadBlock(const Call& call) {
    auto first = call.Params.Int("SDINTEGER");
    auto wanted = std::min(call.Params.Int("SDID"), kMaxBlockRecords);
    auto reply = Status(&call.Table, true);
    std::int32_t sent = 0;
    if (const auto* rows = Rows(call)) {
        // A negative start is taken as 0 here. The text limit is tested before each record, so the
        // first one goes out whatever its size and the client can always move on.
        for (auto at = std::max(first, 0); at < static_cast<std::int32_t>(rows->size()) &&
                                           sent < wanted && reply.Body.size() < kMaxBlockText;
             ++at, ++sent) {
            const BlockRecord& record = (*rows)[static_cast<std::size_t>(at)];
            AppendBlockLine({record.Handle, record.Id, record.Key, record.Data}, reply.Body);
        }
        reply.FirstValue = sent;
        return reply;
    }
    // A block stops early when its text grows large; the client asks again
    // from where it stopped.
    while (sent < wanted && reply.Body.size() < kMaxBlockText) {
        // Asking for 1200 records fetches 500, 500 and 200, each from where the last one ended.
        auto chunk = call.Table.ByPosition(first + sent, std::min(kBlockChunk, wanted - sent),
                                           call.State.KeyOrder);
        for (const auto& record : chunk) {
            // Tested inside the chunk as well, or up to 500 large records could be added after the
            // limit was reached.
            if (sent > 0 && reply.Body.size() >= kMaxBlockText) break;
            AppendBlockLine({record.Handle, record.Id, record.Key, record.Data}, reply.Body);
            ++sent;
        }
        // Fewer than a full chunk means the table ended or the last part of the request was
        // served, so no further fetch is needed.
        if (static_cast<std::int32_t>(chunk.size()) < kBlockChunk) break;
        call.KeepAlive();
    }
    reply.FirstValue = sent;
    return reply;
}

RecordBlockReply BlockCommands::SelectIndex(const Call& call) {
    // Stored in the session's state, so it holds for later ReadAt and ReadBlock calls of this
    // session on this table and does not reorder the table for others.
    call.State.KeyOrder = call.Params.Flag("SDBOOLEAN");
    return Status(&call.Table, true);
}

RecordBlockReply BlockCommands::CountKeys(const Call& call) {
    auto key = KeyParam(call.Params, "SDCHAVE");
    const bool prefix = call.Params.Flag("SDBOOLEAN");
    auto reply = Status(&call.Table, true);
    if (const auto* rows = Rows(call)) {
        std::int32_t count = 0;
        for (const auto& record : *rows) {
            // With keys "10", "101" and "20", asking for "10" counts 1 exactly and 2 as a prefix.
            // An empty prefix counts every visible row.
            if (prefix ? record.Key.starts_with(key) : record.Key == key) ++count;
        }
        reply.SecondValue = count;
        return reply;
    }
    reply.SecondValue = call.Table.CountKeys(key, prefix);
    return reply;
}

RecordBlockReply BlockCommands::ClientCount(const Call& call) {
    auto reply = Status(&call.Table, true);
    // Counts sessions in the registry, not records; the table's size is in RecordCount of the same
    // reply.
    reply.SecondValue = registry_.SessionsWith(call.Table);
    return reply;
}

}  // namespace kovra::server

// The record-block commands about other tables and other clients: parent
// links and child counts, data events, and the files behind tables and
// records.
#include <charconv>
#include <system_error>

#include "dataclient/codec/text_lines.h"
#include "dataserver/store/block_commands.h"
#include "dataserver/store/path_mapper.h"
#include "dataserver/store/record_files.h"
#include "dataserver/store/store_error.h"

namespace kovra::server {

namespace {

// The record count and change stamp are read at the moment of the call, so a command must finish
// its changes to the table before it builds its reply.
RecordBlockReply Status(const BlockTable& table, bool ok, std::string text = {}) {
    RecordBlockReply reply;
    reply.Ok = ok;
    reply.Text = std::move(text);
    reply.RecordCount = table.Count();
    reply.ChangeStamp = table.Stamp();
    return reply;
}

// Writes ten decimals with a point whatever the locale: 1.5 becomes "1.5000000000". A number too
// long for the 64 bytes makes to_chars report an error, and the answer is then "0".
std::string StampText(double stamp) {
    char buffer[64];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, stamp, std::chars_format::fixed, 10);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

// The parent's name and key arrive in separate commands, so until both are set this returns
// without linking. A parent that is not open is no error either: nothing is linked.
void BlockCommands::LinkToParent(const Call& call) {
    if (call.State.ParentName.empty() || call.State.ParentKey.empty()) return;
    // ChildInfo reaches a child through its client file, which a table in memory does not have.
    if (call.Table.InMemory()) return;
    auto parent = registry_.TableNamed(call.Session, call.State.ParentName);
    if (parent)
        parent->LinkChild(call.State.ParentKey, {call.Table.Name(), call.Table.ClientFile()});
}

void BlockCommands::NotifyParent(const Call& call) {
    if (call.State.ParentName.empty() || call.State.ParentKey.empty()) return;
    auto parent = registry_.TableNamed(call.Session, call.State.ParentName);
    if (!parent) return;
    // The event carries the parent record's handle, id and key, not the child's, because it goes
    // into the parent table's log.
    if (auto record = parent->ByKey(call.State.ParentKey, false)) {
        registry_.Notify(*parent, {record->Handle, record->Id, record->Key, kEventMessagesChanged});
    }
}

RecordBlockReply BlockCommands::SetParent(const Call& call, bool key) {
    if (key) {
        auto parentKey = call.Params.Text("SDCHAVE");
        if (parentKey.size() > kMaxKeyLength) throw StoreError("Chave com mais de 255 caracteres.");
        call.State.ParentKey = parentKey;
    } else {
        auto parentName = call.Params.Text("SDID");
        if (parentName.size() > kMaxKeyLength) throw StoreError("Nome de tabela inv\xE1lido.");
        call.State.ParentName = parentName;
    }
    // Tried after either setting, so the two commands may come in any order; whichever completes
    // the pair makes the link.
    LinkToParent(call);
    return Status(call.Table, true);
}

// A record without a link, a refused path and an absent file all keep the zeros and still answer
// OK, with "BLOCOFILHO=0,0.0000000000".
RecordBlockReply BlockCommands::ChildInfo(const Call& call) {
    auto record = call.Table.ByHandle(call.Params.Int("SDINTEGER"));
    if (!record) return Status(call.Table, false, "Registro n\xE3o encontrado.");
    std::int32_t count = 0;
    double stamp = 0;
    if (auto link = call.Table.ChildOf(record->Key)) {
        auto mapped = registry_.Map(link->ClientFile);
        std::error_code ec;
        if (mapped.Ok()) {
            // A table already open or idle is asked directly, which spares opening its file a
            // second time.
            if (auto open = registry_.OpenTableAt(mapped.Path)) {
                count = open->Count();
                stamp = open->Stamp();
            } else if (std::filesystem::is_regular_file(mapped.Path, ec)) {
                // This table is never registered: it lives for this block only, so a count leaves
                // no entry and no idle table behind.
                BlockTable child(link->Table, mapped.Path, link->ClientFile);
                count = child.Count();
                stamp = child.Stamp();
            }
        }
    }
    auto reply = Status(call.Table, true);
    reply.Body = "BLOCOFILHO=" + std::to_string(count) + "," + StampText(stamp);
    return reply;
}

RecordBlockReply BlockCommands::RaiseEvent(const Call& call) {
    DataEvent event;
    event.Handle = call.Params.Int("SDINTEGER");
    event.Id = call.Params.Int("SDID");
    event.Kind = call.Params.Int("SDID1");
    event.Key = call.Params.TextOr("SDCHAVE", "");
    if (event.Key.size() > kMaxKeyLength) throw StoreError("Chave com mais de 255 caracteres.");
    registry_.Notify(call.Table, event);
    return Status(call.Table, true);
}

RecordBlockReply BlockCommands::FlushEvents(const Call& call) {
    auto events = registry_.Flush(call.Session, call.Params.Int("SDINTEGER"));
    // Nothing at all means that the entry is unknown or belongs to another session. An empty list
    // is a normal answer, with a first value of 0.
    if (!events) return Status(call.Table, false, "Entrada n\xE3o encontrada.");
    if (view_ != nullptr) {
        // Events are filtered after Flush took them from the log, so one hidden from this session
        // is used up, not kept for a later flush. The count below covers only what remains.
        std::erase_if(*events, [&](const DataEvent& event) {
            return !view_->SeesEvent(call.Session, call.Table, event);
        });
    }
    auto reply = Status(call.Table, true);
    reply.FirstValue = static_cast<std::int32_t>(events->size());
    reply.Body = EventLines(*events);
    return reply;
}

RecordBlockReply BlockCommands::FileName(const Call& call) {
    if (call.Table.InMemory()) return Status(call.Table, false, "Tabela sem arquivo.");
    auto handle = call.Params.Has("SDINTEGER") ? call.Params.Int("SDINTEGER") : 0;
    auto reply = Status(call.Table, true);
    // Without a handle, or with one of 0 or less, the answer is the table's own file; a positive
    // handle such as 12 exports that record to a file and answers its path.
    if (handle <= 0) {
        reply.Body = call.Table.ClientFile();
        return reply;
    }
    auto record = call.Table.ByHandle(handle);
    if (!record) return Status(call.Table, false, "Registro n\xE3o encontrado.");
    reply.Body = ExportRecordFile(call.Table, *record);
    if (view_ != nullptr) {
        // The view is given the mapped server path, while the client receives the path in its own
        // form.
        if (auto mapped = registry_.Map(reply.Body); mapped.Ok())
            view_->Exported(call.Session, mapped.Path);
    }
    return reply;
}

}  // namespace kovra::server

/*
 * Answers the table commands by finding the table from its handle, reading records through
 * tables_, and packing them behind a position header. The state kept between requests is
 * positions_, one record number per session and handle. When a filter is set, counts and positions
 * refer to the records that session may see, and Count and Records get them by scanning the whole
 * table through Visible. Nothing here locks, so calls must come one at a time.
 */
#include "dataserver/store/raw_commands.h"

#include <algorithm>

#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/text_lines.h"
#include "dataclient/codec/wire_numbers.h"
#include "dataserver/store/request_params.h"
#include "dataserver/store/store_error.h"
#include "foundation/comma_list.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra::server {

namespace {

// Reads bigger than this are refused: the reply has room for every record asked.
constexpr int kMaxRecordsPerRead = 10000;
// The reply's head before the records.
constexpr std::size_t kReplyRoom = 256;
// A table's identifier is echoed back; it is cut to what a name can hold.
constexpr std::size_t kMaxIdentifier = 255;

// Fills the part common to seek and the two reads. ReadByIndex adds the file fields itself.
FilePositionReply Header(int inReply, int count, int position) {
    FilePositionReply reply;
    reply.RecordsInReply = inReply;
    reply.RecordCount = count;
    reply.Position = position;
    reply.Flag = 1;
    return reply;
}

}  // namespace

// Any number without a case falls through to the change stamp, so callers must test Handles first.
std::string RawCommands::Handle(int session, const RequestEnvelope& request) {
    switch (request.Command) {
        case 63:
            return CreateHandles(request);
        case 64:
            return OpenHandles(session, request);
        case 65:
            return CloseHandles(session, request);
        case 10:
            return Seek(session, request);
        case 11:
            return Read(session, request);
        case 58:
            return ReadByIndex(session, request);
        default:
            return ChangeStamp(request);
    }
}

void RawCommands::CloseSession(int session) {
    std::erase_if(positions_, [session](const auto& item) { return item.first.first == session; });
}

// Raises an error for an unknown handle, whereas opening and closing several handles pass over one
// silently.
RawTableInfo RawCommands::TableOf(const RequestEnvelope& request) const {
    auto handle = RequestParams(request).Int("BDHANDLE");
    auto table = RawTableByHandle(handle);
    if (!table) throw StoreError("Handle " + std::to_string(handle) + " n\xE3o encontrado.");
    return *table;
}

// The map creates a missing entry as 0, so a session that never opened or sought a table starts at
// its first record.
int& RawCommands::PositionOf(int session, const RawTableInfo& table) {
    return positions_[{session, table.Handle}];
}

// With a filter the count costs a full scan of the table, on every call.
int RawCommands::Count(int session, const RawTableInfo& table) {
    if (!filter_) return tables_.Count(table);
    return static_cast<int>(Visible(session, table).size());
}

// With 7 visible records, position 5 and count 4, the end is min(7, 9) = 7 and two records come
// back. A position at or past the end gives none. The sum is done in size_t, so a large count
// cannot overflow an int.
std::vector<std::string> RawCommands::Records(int session, const RawTableInfo& table, int position,
                                              int count) {
    if (!filter_) return tables_.Read(table, position, count);
    auto visible = Visible(session, table);
    if (position < 0 || count <= 0 || position >= static_cast<int>(visible.size())) return {};
    const auto end = std::min<std::size_t>(visible.size(), std::size_t(position) + count);
    return {std::make_move_iterator(visible.begin() + position),
            std::make_move_iterator(visible.begin() + static_cast<std::ptrdiff_t>(end))};
}

// Reads batches of 1000 until one comes back empty, so a table of exactly 1000 records takes two
// reads. The filter may change the record it is given, and the changed form is what is kept.
std::vector<std::string> RawCommands::Visible(int session, const RawTableInfo& table) {
    constexpr int kBatch = 1000;
    std::vector<std::string> visible;
    for (int position = 0;; position += kBatch) {
        auto batch = tables_.Read(table, position, kBatch);
        if (batch.empty()) break;
        for (auto& record : batch) {
            if (filter_(session, table, record)) visible.push_back(std::move(record));
        }
    }
    return visible;
}

// A request may carry several BDID lines, each naming a table and the identifier to pair with its
// handle. The table name is trimmed and uppercased before the lookup, so its case does not matter.
std::string RawCommands::CreateHandles(const RequestEnvelope& request) {
    NameValueLines lines;
    for (const auto& [name, value] : request.Params) {
        if (name != "BDID") continue;
        auto fields = SplitFields(value, ',', true, false);
        auto table = RawTableByName(AsciiUpperText(Trim(ListItem(fields, 1))));
        if (!table) continue;  // the client reports every table left without a handle
        auto identifier = Trim(ListItem(fields, 2)).substr(0, kMaxIdentifier);
        lines.emplace_back("BDID", identifier + "," + std::to_string(table->Handle));
    }
    return BuildTextReply(BuildNameValueLines(lines));
}

std::string RawCommands::OpenHandles(int session, const RequestEnvelope& request) {
    NameValueLines lines;
    for (const auto& [name, value] : request.Params) {
        if (name != "BDHANDLE") continue;
        auto table = RawTableByHandle(IntFromText(value));
        if (!table) continue;
        // Opening again rewinds the session to the first record.
        PositionOf(session, *table) = 0;
        lines.emplace_back("BDHANDLE", std::to_string(table->Handle) + "," +
                                           std::to_string(table->RecordSize) + "," +
                                           std::to_string(Count(session, *table)) + ",S");
    }
    return BuildTextReply(BuildNameValueLines(lines));
}

std::string RawCommands::CloseHandles(int session, const RequestEnvelope& request) {
    for (const auto& [name, value] : request.Params) {
        // Erasing an absent entry does nothing. A handle read after closing starts again from 0.
        if (name == "BDHANDLE") positions_.erase({session, IntFromText(value)});
    }
    return BuildTextReply("");
}

std::string RawCommands::Seek(int session, const RequestEnvelope& request) {
    auto table = TableOf(request);
    auto position = RequestParams(request).Int("SDNROREGPROCESSAR");
    if (position < 0) throw StoreError("Posi\xE7\xE3o inv\xE1lida.");
    // A position beyond the last record is stored as given; only negative ones are refused.
    PositionOf(session, table) = position;
    return BuildFilePositionReply(Header(0, Count(session, table), position));
}

std::string RawCommands::Read(int session, const RequestEnvelope& request) {
    auto table = TableOf(request);
    auto wanted = RequestParams(request).Int("SDNROREGPROCESSAR");
    // Refused before the position moves: a reply too large to send would
    // otherwise lose the records it skipped.
    if (wanted > kMaxRecordsPerRead ||
        static_cast<std::size_t>(std::max(wanted, 0)) * table.RecordSize + kReplyRoom >
            kMaxDataLength) {
        throw StoreError("Quantidade de registros excessiva.");
    }
    // The reference stays valid while Records and Count run, because a std::map does not move its
    // entries when others are added.
    int& position = PositionOf(session, table);
    auto records = Records(session, table, position, wanted);
    // Advances by what was found, not by what was asked, so a read at the end leaves the position
    // on the record count.
    position += static_cast<int>(records.size());
    std::string area;
    if (wanted > 0) {
        // The area has room for all records asked, found or not: asking for 3 records of 100 bytes
        // and finding 2 gives 300 bytes, the last 100 zero, with RecordsInReply telling 2. Each
        // record must be exactly RecordSize bytes, or those after it would shift.
        area.assign(static_cast<std::size_t>(wanted) * table.RecordSize, '\0');
        for (std::size_t i = 0; i < records.size(); ++i) {
            area.replace(i * table.RecordSize, table.RecordSize, records[i]);
        }
    }
    auto reply = Header(static_cast<int>(records.size()), Count(session, table), position);
    reply.Records = area;
    return BuildFilePositionReply(reply);
}

// Returns all matching entries at once and leaves the session's position where it was.
std::string RawCommands::ReadByIndex(int session, const RequestEnvelope& request) {
    auto table = TableOf(request);
    RequestParams params(request);
    const auto& index = params.Text("SDINDICEID");
    if (!tables_.HasIndex(table, index)) {
        throw StoreError("\xCDndice " + index + " n\xE3o existe na tabela " + table.Name + ".");
    }
    auto entries = tables_.ReadByIndex(table, index, params.Text("SDSTRING"));
    // The filter runs after the index lookup, so hidden records are missing from both the entries
    // and their count.
    if (filter_) {
        std::erase_if(entries,
                      [&](RawIndexEntry& entry) { return !filter_(session, table, entry.Record); });
    }
    std::string area;
    for (const auto& entry : entries) {
        // Each entry is its 32-bit identifier followed directly by the record, unlike Read, which
        // sends records alone.
        wire::AppendInt32(area, entry.Identifier);
        area += entry.Record;
    }
    // The main counts describe the index result, with position 0; the file fields carry the
    // session's position and count in the table itself.
    auto count = static_cast<int>(entries.size());
    auto reply = Header(count, count, 0);
    reply.FilePosition = PositionOf(session, table);
    reply.FileRecordCount = Count(session, table);
    reply.FileFlag = 1;
    reply.Records = area;
    return BuildFilePositionReply(reply);
}

// The stamp belongs to the whole table and passes no filter, so it is the same for every session.
std::string RawCommands::ChangeStamp(const RequestEnvelope& request) {
    std::string data;
    wire::AppendDouble(data, tables_.ChangeStamp(TableOf(request)));
    return data;
}

}  // namespace kovra::server

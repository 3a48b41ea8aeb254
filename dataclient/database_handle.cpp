/*
 * Holds one table's handle on the data server and reads its fixed-length records. A request first
 * checks CanIssue and the handle's entry in the client's list, then goes out through Issue, which
 * hands the reply to a lambda. Seek, ReadRecords and ReadByIndex look the entry up again there and
 * store the file's counts in it; RecordCount and Position answer from that entry. LoadRecord
 * copies one record of a block into the record buffer, which lives from AllocateRecord to
 * ReleaseRecord.
 */
#include "dataclient/database_handle.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "dataclient/codec/commands.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/handle_list.h"
#include "dataclient/reply_checks.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"

namespace kovra {
namespace {

void TakeFileInfo(tRegFileInfo& info, int32_t count, int32_t position, uint8_t flag) {
    info.RecordCount = count;
    info.Position = position;
    info.Flag = flag;
}

// The number of records (or entries) a reply says it carries: never negative,
// never more than asked for.
int32_t CheckedCount(int32_t count, int32_t asked) {
    if (count < 0) throw EServidorDadosError(kErrUnexpectedData);
    // A negative asked means that the request set no limit.
    if (asked >= 0 && count > asked) throw EServidorDadosError(kErrTooManyRecords);
    return count;
}

double TakeDateTime(std::string_view data) {
    double value;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

// The expected size is 64-bit because a product of count and record size can pass int32_t: 100,000
// records of 50,000 bytes make 5,000,000,000.
void CheckSize(std::string_view data, int64_t expected) {
    if (static_cast<int64_t>(data.size()) != expected) throw EServidorDadosError(kErrDataSize);
}

}  // namespace

tClienteBD::tClienteBD(std::string tableName, std::string caption, char** recordPointer)
    : tClienteBD(nullptr, std::move(tableName), recordPointer, std::move(caption)) {}

tClienteBD::tClienteBD(TCD* client, std::string tableName, char** recordPointer,
                       std::string caption)
    : Caption(std::move(caption)),
      client_(client != nullptr ? client : TCD::Global()),
      tableName_(std::move(tableName)),
      recordPointer_(recordPointer) {
    // The client is kept as a plain pointer that this object does not own, so it must outlive the
    // handle.
    if (client_ == nullptr) throw std::invalid_argument("database handle without a data client");
    if (recordPointer_ != nullptr) *recordPointer_ = nullptr;
}

tClienteBD::~tClienteBD() {
    // Only the caller's pointer is cleared. Released is not called, since a virtual call from here
    // would reach this class's empty version and not the table class's.
    if (recordPointer_ != nullptr) *recordPointer_ = nullptr;
}

int32_t tClienteBD::Handle() const {
    // A number set on an earlier connection is answered as 0 because its serial no longer matches,
    // so nothing has to reset the handles when a connection ends.
    return handleSerial_ == client_->ConnectionSerial() ? handle_ : 0;
}

void tClienteBD::SetHandle(int32_t handle) {
    handle_ = handle;
    handleSerial_ = client_->ConnectionSerial();
}

void tClienteBD::AllocateRecord(int32_t size) {
    // The assignment may move the buffer, so the caller's pointer and Fields.Record are both set
    // again after it. Any other copy of the old address is stale from here on.
    record_.assign(static_cast<size_t>(size), '\0');
    recordSize_ = size;
    if (recordPointer_ != nullptr) *recordPointer_ = record_.data();
    Records.SetRecordSize(size);
    Fields.Record = record_.data();
}

void tClienteBD::ReleaseRecord() {
    // Released runs only when there was a buffer to drop, so a second call, or the one OpenHandles
    // makes on a table not yet open, does not trigger the hook.
    const bool had = !record_.empty();
    record_.clear();
    record_.shrink_to_fit();
    if (recordPointer_ != nullptr) *recordPointer_ = nullptr;
    Fields.Record = nullptr;
    if (had) Released();
}

tRegCdHandle& tClienteBD::Entry() const {
    tRegCdHandle* entry = client_->Handles().Find(Handle());
    if (Handle() <= 0 || entry == nullptr) throw EServidorDadosError(kErrHandleNotFound);
    return *entry;
}

// The program's events run during a wait: when the connection ended meanwhile,
// the handle list was emptied with it, and the reply has no entry left to update.
tRegCdHandle& tClienteBD::EntryAfterReply() const {
    tRegCdHandle* entry = client_->Handles().Find(Handle());
    if (Handle() <= 0 || entry == nullptr) throw EServidorDadosError(kErrConnectionLost);
    return *entry;
}

std::string tClienteBD::Prefix(int command) const {
    // Uses the stored number and not Handle(), so an error about a handle from an ended connection
    // still names that handle.
    return ErrorPrefix(*FindCommand(command), std::to_string(handle_));
}

int32_t tClienteBD::RecordCount() const {
    // No request is made: this is the count from the last open, seek or read, and it raises
    // kErrHandleNotFound when the handle has no entry.
    return Entry().FileInfo->Entry(tMovListaFileInfo::kFileEntry).RecordCount;
}

int32_t tClienteBD::Position() const {
    return Entry().FileInfo->Entry(tMovListaFileInfo::kFileEntry).Position;
}

bool tClienteBD::Seek(int32_t position) {
    if (!client_->CanIssue()) return false;
    const std::string prefix = Prefix(10);
    // Run before Issue, so a missing entry is reported under this command's prefix and nothing is
    // sent. Once it passes, handle_ is the current connection's handle.
    client_->RaiseShownOnError(prefix, [&]() -> tRegCdHandle& { return Entry(); });
    return client_->Issue(requests::Seek(handle_, position), prefix, [&](std::string_view data) {
        FilePositionReply reply;
        ThrowOnLayoutError(ParseFilePositionReply(data, reply));
        TakeFileInfo(EntryAfterReply().FileInfo->Entry(tMovListaFileInfo::kFileEntry),
                     reply.RecordCount, reply.Position, reply.Flag);
    });
}

int32_t tClienteBD::ReadRecords(int32_t n, tBlocoDados* block) {
    if (n <= 0 || !client_->CanIssue()) return 0;
    tBlocoDados& into = block != nullptr ? *block : Records;
    const std::string prefix = Prefix(11);
    const tRegCdHandle& entry =
        client_->RaiseShownOnError(prefix, [&]() -> tRegCdHandle& { return Entry(); });
    // Copied before the wait, because the list may be emptied during it and entry would then refer
    // to nothing. An entry without a size falls back to the size of the last AllocateRecord.
    const int32_t size = entry.RecordSize > 0 ? entry.RecordSize : recordSize_;
    int32_t valid = 0;
    const bool answered =
        client_->Issue(requests::Read(handle_, n), prefix, [&](std::string_view data) {
            FilePositionReply reply;
            ThrowOnLayoutError(ParseFilePositionReply(data, reply));
            tRegFileInfo& file = EntryAfterReply().FileInfo->Entry(tMovListaFileInfo::kFileEntry);
            valid = CheckedCount(reply.RecordsInReply, n);
            if (valid > 0) {
                // The reply is sized for the n records asked for, not for the valid ones: with n =
                // 10, size = 100 and valid = 3, 1000 bytes must follow the header, and the copy
                // below takes the first 300.
                CheckSize(data, kFilePositionHeaderSize + int64_t{n} * size);
            }
            // Emptied first, so that the record size changes while the block holds no records.
            into.Resize(0);
            into.SetRecordSize(size);
            into.SetCapacity(n);
            into.Resize(valid);
            if (valid > 0 && into.Count() == valid) {
                std::memcpy(into.Data(), reply.Records.data(), static_cast<size_t>(valid) * size);
            }
            TakeFileInfo(file, reply.RecordCount, reply.Position, reply.Flag);
        });
    // valid is set before the size check, so it counts only if Issue reports success.
    return answered ? valid : 0;
}

bool tClienteBD::LoadRecord(int32_t i, const tBlocoDados* block) {
    const tBlocoDados& from = block != nullptr ? *block : Records;
    const char* source = from.At(i);
    if (source == nullptr || record_.empty()) return false;
    // The block may hold records of another size. With a Record of 100 bytes and block records of
    // 80, 80 bytes are copied and the last 20 keep what they had.
    const size_t size = std::min(record_.size(), static_cast<size_t>(from.RecordSize()));
    std::memcpy(record_.data(), source, size);
    return true;
}

int32_t tClienteBD::ReadByIndex(std::string_view indexName, std::string_view key,
                                tMovListaAtualizacaoBD& list) {
    // Cleared before the first check, so a refused call answers 0 and leaves no entries of an
    // earlier read.
    list.Clear();
    if (!client_->CanIssue()) return 0;
    const std::string prefix = Prefix(58);
    const tRegCdHandle& entry =
        client_->RaiseShownOnError(prefix, [&]() -> tRegCdHandle& { return Entry(); });
    const int32_t size = entry.RecordSize > 0 ? entry.RecordSize : recordSize_;
    client_->Issue(requests::BDParaLista(handle_, indexName, key), prefix,
                   [&](std::string_view data) {
                       FilePositionReply reply;
                       ThrowOnLayoutError(ParseFilePositionReply(data, reply));
                       tRegCdHandle& current = EntryAfterReply();
                       const int32_t count = CheckedCount(reply.RecordsInReply, -1);
                       // Each item is a 4-byte id followed by the record. With size = 100 the
                       // stride is 104, so three items take 312 bytes and the third starts at 208.
                       const int64_t stride = int64_t{4} + size;
                       if (count > 0) CheckSize(data, kFilePositionHeaderSize + count * stride);
                       list.SetEntryRecordSize(size);
                       for (int32_t i = 0; i < count; ++i) {
                           const std::string_view item = reply.Records.substr(
                               static_cast<size_t>(i * stride), static_cast<size_t>(stride));
                           int32_t id;
                           std::memcpy(&id, item.data(), sizeof id);
                           list.AddEntry(id, item.substr(4));
                       }
                       // One reply carries two sets of counts: the first goes to the entry named
                       // after the index, the second to the table's "#" entry that RecordCount and
                       // Position read.
                       tRegFileInfo& index = current.FileInfo->Entry(indexName);
                       index.RecordSize = size;
                       TakeFileInfo(index, reply.RecordCount, reply.Position, reply.Flag);
                       TakeFileInfo(current.FileInfo->Entry(tMovListaFileInfo::kFileEntry),
                                    reply.FileRecordCount, reply.FilePosition, reply.FileFlag);
                   });
    return list.Count();
}

double tClienteBD::FileDateTime() {
    if (!client_->CanIssue()) return 0;
    const std::string prefix = Prefix(81);
    client_->RaiseShownOnError(prefix, [&]() -> tRegCdHandle& { return Entry(); });
    // Stays 0 when no reply is taken, so 0 means that the date is not known.
    double stamp = 0;
    client_->Issue(requests::DataFileDateTime(handle_), prefix,
                   [&](std::string_view data) { stamp = TakeDateTime(data); });
    return stamp;
}

}  // namespace kovra

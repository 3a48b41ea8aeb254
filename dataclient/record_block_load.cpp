// Loading a record-block table: the whole table is fetched first and only then
// replaces the block, so a load that fails half-way, or whose requests could
// not be made, leaves the block exactly as it was.

#include "dataclient/codec/request_builders.h"
#include "dataclient/record_block.h"
#include "dataclient/tcd.h"
#include "foundation/progress_indicator.h"

namespace kovra {

namespace rh = record_header;

bool tBlocoRegClienteBC::GetInfo(RecordBlockStatus* status) {
    if (status != nullptr) *status = RecordBlockStatus{};
    RecordBlockReply reply;
    const Outcome outcome = Call(requests::BCGetInfo(tableName_), reply);
    if (outcome == Outcome::kNotSent) return false;
    if (status != nullptr) *status = Status;
    return outcome == Outcome::kOk;
}

bool tBlocoRegClienteBC::Changed() {
    if (!GetInfo()) return true;
    return Count() != Status.RecordCount || LoadedStamp != Status.ChangeStamp;
}

tBlocoRegClienteBC::Outcome tBlocoRegClienteBC::FetchBlock(int32_t first, int32_t count,
                                                           std::vector<BlockLineRecord>& records,
                                                           int32_t& sent) {
    sent = 0;
    RecordBlockReply reply;
    const Outcome outcome = Call(requests::BCIndexReadBlock(tableName_, first, count), reply);
    if (outcome != Outcome::kOk) return outcome;
    std::vector<BlockLineRecord> taken = ParseBlockLines(reply.Body);
    sent = reply.FirstValue > 0 ? reply.FirstValue : static_cast<int32_t>(taken.size());
    for (auto& record : taken)
        records.push_back(std::move(record));
    LoadedStamp = Status.ChangeStamp;
    return outcome;
}

int32_t tBlocoRegClienteBC::ReadBlock(int32_t first, int32_t count, tBlocoRegClienteBC* target) {
    std::vector<BlockLineRecord> records;
    int32_t sent = 0;
    if (FetchBlock(first, count, records, sent) != Outcome::kOk) return 0;
    tBlocoRegClienteBC& into = target != nullptr ? *target : *this;
    for (const auto& record : records)
        into.AppendRecord(record);
    return static_cast<int32_t>(records.size());
}

tBlocoRegClienteBC::Outcome tBlocoRegClienteBC::FetchAll(std::vector<BlockLineRecord>& records,
                                                         ProgressIndicator* progress) {
    // The start advances by what the server says it sent, so a record it sent
    // but that was not taken is not asked for again in the next block.
    int32_t start = 0;
    int32_t sent = 1;
    while (start < Status.RecordCount && sent > 0) {
        const size_t before = records.size();
        const Outcome outcome = FetchBlock(start, blockSize_, records, sent);
        if (outcome == Outcome::kNotSent) return outcome;
        if (outcome == Outcome::kRefused) break;
        start += sent;
        if (progress != nullptr) progress->Step(static_cast<int32_t>(records.size() - before));
    }
    return Outcome::kOk;
}

tBlocoRegClienteBC::Outcome tBlocoRegClienteBC::FetchOneByOne(std::vector<BlockLineRecord>& records,
                                                              ProgressIndicator* progress) {
    for (int32_t position = 0; position < Status.RecordCount; ++position) {
        RecordValues values;
        RecordBlockReply reply;
        const Outcome outcome = Call(requests::BCIndexRead(tableName_, position), reply);
        if (outcome == Outcome::kNotSent) return outcome;
        if (outcome == Outcome::kRefused) break;
        records.push_back({reply.FirstValue, reply.SecondValue, reply.Text, reply.Body});
        LoadedStamp = Status.ChangeStamp;
        if (progress != nullptr) progress->Step(1);
    }
    return Outcome::kOk;
}

void tBlocoRegClienteBC::AppendRecord(const BlockLineRecord& values) {
    char* record = AddNew();
    if (record == nullptr) return;
    rh::SetHandle(record, values.Handle);
    rh::SetId(record, values.Id);
    rh::SetKey(record, values.Key);
    SetFromText(values.Data, record);
}

bool tBlocoRegClienteBC::Load(bool force, ProgressIndicator* progress) {
    // Without a fresh count from the server nothing can be loaded, and an
    // empty answer must not pass for an empty table.
    RecordBlockReply info;
    if (Call(requests::BCGetInfo(tableName_), info) != Outcome::kOk) return false;
    const bool changed = Count() != Status.RecordCount || LoadedStamp != Status.ChangeStamp;
    if (!force && !changed) return false;
    if (progress != nullptr) {
        progress->Reset();
        progress->SetMaximum(Status.RecordCount);
    }
    std::vector<BlockLineRecord> records;
    // The fetch takes the server's stamp as it goes; a load that does not
    // replace the block keeps the stamp of what the block holds, so that the
    // next load still sees the table as changed.
    const double stampBefore = LoadedStamp;
    const bool blockReads = client_->ServerVersion() >= kBlockReadVersion;
    Outcome outcome = Outcome::kNotSent;
    try {
        outcome = blockReads ? FetchAll(records, progress) : FetchOneByOne(records, progress);
    } catch (...) {
        LoadedStamp = stampBefore;
        throw;
    }
    if (outcome == Outcome::kNotSent) {
        LoadedStamp = stampBefore;
        return false;
    }
    Resize(0);
    for (const auto& record : records)
        AppendRecord(record);
    if (SortMode() > 0) Sort();
    if (OnLoaded) OnLoaded(*this);
    return true;
}

bool tBlocoRegClienteBC::LoadFromFile(ProgressIndicator* progress) {
    RecordBlockReply reply;
    if (Call(requests::BCLoadFromFile(tableName_), reply) != Outcome::kOk) return false;
    return Load(true, progress);
}

}  // namespace kovra

// Single records of a record-block table: insert, write, the reads, deletes,
// and the look-ups that stay local.

#include <algorithm>

#include "dataclient/codec/request_builders.h"
#include "dataclient/record_block.h"
#include "dataclient/tcd.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace rh = record_header;

// The reads that fill a whole record end here: the header fields are set one by one, then
// SetFromText is given the data text.
void tBlocoRegClienteBC::FillRecord(const RecordValues& values, char* record) {
    rh::SetHandle(record, values.Handle);
    rh::SetId(record, values.Id);
    rh::SetKey(record, values.Key);
    SetFromText(values.Data, record);
}

bool tBlocoRegClienteBC::Insert(char* record, int32_t idMode, bool flagX, bool flagY) {
    RecordBlockReply reply;
    // BCHandleNew takes flagY before flagX, the reverse of this method's own order.
    const RequestEnvelope request =
        requests::BCHandleNew(tableName_, idMode, flagY, flagX, rh::Key(record), ToText(record));
    const Outcome outcome = Call(request, reply);
    if (outcome == Outcome::kNotSent) return false;
    // A FirstValue of -57 leaves handle -57, while 0 or a positive value leaves 0; Delete by
    // position sends neither to the server.
    if (outcome == Outcome::kRefused) {
        // A negative handle names the record that already has this key.
        rh::SetHandle(record, reply.FirstValue < 0 ? reply.FirstValue : 0);
        return false;
    }
    rh::SetHandle(record, reply.FirstValue);
    // With idMode 0 the Id already in the record stays as it is.
    if (idMode != 0) rh::SetId(record, reply.SecondValue);
    return true;
}

bool tBlocoRegClienteBC::Insert(char* record, bool newId) {
    return Insert(record, newId ? 2 : 0, false, false);
}

bool tBlocoRegClienteBC::Write(char* record, bool updateLocal, bool flag) {
    RecordBlockReply reply;
    const RequestEnvelope request = requests::BCHandleWrite(
        tableName_, rh::Handle(record), rh::Id(record), rh::Key(record), ToText(record), flag);
    // Nothing local changes unless the server accepts the write.
    if (Call(request, reply) != Outcome::kOk) return false;
    if (updateLocal) {
        const int32_t position = PositionOfHandle(rh::Handle(record));
        // The block may not hold this handle, which still counts as success. A record that already
        // is the block's own needs no copy onto itself.
        if (position >= 0 && At(position) != record) CopyRecord(record, At(position));
    }
    return true;
}

bool tBlocoRegClienteBC::Read(int32_t handle, RecordValues& out) {
    RecordBlockReply reply;
    if (Call(requests::BCHandleRead(tableName_, handle), reply) != Outcome::kOk) return false;
    out = {handle, reply.SecondValue, reply.Text, reply.Body};
    return true;
}

bool tBlocoRegClienteBC::Read(char* record) {
    RecordValues values;
    // The handle already in the record chooses what is read, so it must be set before the call.
    if (!Read(rh::Handle(record), values)) return false;
    FillRecord(values, record);
    return true;
}

bool tBlocoRegClienteBC::ReadById(char* record) {
    RecordBlockReply reply;
    if (Call(requests::BCIdRead(tableName_, rh::Id(record)), reply) != Outcome::kOk) return false;
    // Here FirstValue is the handle, and the Id is the one asked for, copied into the temporary
    // before FillRecord writes over the record.
    FillRecord({reply.FirstValue, rh::Id(record), reply.Text, reply.Body}, record);
    return true;
}

bool tBlocoRegClienteBC::ReadByKey(std::string_view key, bool prefix, RecordValues& out) {
    RecordBlockReply reply;
    if (Call(requests::BCKeyRead(tableName_, key, prefix), reply) != Outcome::kOk) return false;
    out = {reply.FirstValue, reply.SecondValue, reply.Text, reply.Body};
    return true;
}

bool tBlocoRegClienteBC::ReadByKey(std::string_view key, char* record, bool prefix) {
    RecordValues values;
    if (!ReadByKey(key, prefix, values)) return false;
    FillRecord(values, record);
    return true;
}

bool tBlocoRegClienteBC::ReadAt(int32_t position, RecordValues& out) {
    RecordBlockReply reply;
    // The position goes to the server; the records held in the block are not consulted.
    if (Call(requests::BCIndexRead(tableName_, position), reply) != Outcome::kOk) return false;
    out = {reply.FirstValue, reply.SecondValue, reply.Text, reply.Body};
    return true;
}

bool tBlocoRegClienteBC::Delete(int32_t handle, bool removeLocal, bool flag) {
    RecordBlockReply reply;
    if (Call(requests::BCHandleDelet(tableName_, handle, flag), reply) != Outcome::kOk) {
        return false;
    }
    // The server's answer alone decides the result; what RemoveLocal returns is dropped.
    if (removeLocal) RemoveLocal(PositionOfHandle(handle));
    return true;
}

bool tBlocoRegClienteBC::Delete(int32_t i) {
    const char* record = At(i);
    if (record == nullptr) return false;
    const int32_t handle = rh::Handle(record);
    // The server is asked only for a positive handle while EntryNumber() is positive. If it
    // refuses, the local record stays. Passing false leaves the local removal to the line below,
    // so it happens once.
    if (handle > 0 && EntryNumber() > 0 && !Delete(handle, false, true)) return false;
    return RemoveLocal(i);
}

void tBlocoRegClienteBC::DeleteRange(int32_t first, int32_t last, int32_t& removed) {
    removed = 0;
    if (first < 0 || first >= Count() || last < first) return;
    // With 10 records, a range of 7 to 20 becomes 7 to 9 and visits 9, 8, 7; a record that fails
    // to delete is skipped and not counted.
    last = std::min(last, Count() - 1);
    // From the end, so the positions still to visit do not move.
    for (int32_t i = last; i >= first; --i) {
        if (Delete(i)) ++removed;
    }
}

bool tBlocoRegClienteBC::RemoveLocal(int32_t i) {
    // Naming the base class bypasses the Delete above, which may ask the server.
    return tBlocoDados::Delete(i);
}

void tBlocoRegClienteBC::RemoveLocalRange(int32_t first, int32_t last, int32_t& removed) {
    tBlocoDados::DeleteRange(first, last, removed);
}

int32_t tBlocoRegClienteBC::PositionOfHandle(int32_t handle) const {
    for (int32_t i = 0; i < Count(); ++i) {
        if (rh::Handle(At(i)) == handle) return i;
    }
    return -1;
}

int32_t tBlocoRegClienteBC::PositionOfId(int32_t id) const {
    for (int32_t i = 0; i < Count(); ++i) {
        if (rh::Id(At(i)) == id) return i;
    }
    return -1;
}

int32_t tBlocoRegClienteBC::PositionOfKey(std::string_view key) const {
    // SetKey stores at most 255 characters, so a longer key must be cut the same way or it would
    // never match.
    const std::string_view wanted = key.substr(0, rh::kKeyCapacity);
    for (int32_t i = 0; i < Count(); ++i) {
        if (rh::Key(At(i)) == wanted) return i;
    }
    return -1;
}

char* tBlocoRegClienteBC::RecordById(int32_t id) {
    return At(PositionOfId(id));
}

char* tBlocoRegClienteBC::RecordByKey(std::string_view key) {
    // PositionOfKey compares exactly, so the key is trimmed here first.
    return At(PositionOfKey(Trim(key)));
}

}  // namespace kovra

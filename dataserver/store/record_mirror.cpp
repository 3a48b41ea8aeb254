/*
 * Holds a table's records in a vector ordered by handle and answers lookups, positional reads and
 * key counts from it. Load fills it, and the table then reports each insert, write and delete so
 * that the copy keeps up. Crossing a limit, or being told of a write to an unknown handle, empties
 * the mirror. An empty mirror answers as if there were no records, so callers must ask Loaded()
 * before they rely on a result. Pointers it hands out last only until the next change.
 */
#include "dataserver/store/record_mirror.h"

#include <algorithm>
#include <utility>

namespace kovra::server {

namespace {

std::size_t SizeOf(const BlockRecord& record) {
    // The size of the structure is included, so records with little or no text still weigh against
    // the byte limit.
    return record.Key.size() + record.Data.size() + sizeof(BlockRecord);
}

// Where `key` falls for a prefix read: at or after the prefix, and before its
// upper bound when there is one.
bool InPrefixRange(std::string_view key, std::string_view prefix,
                   const std::optional<std::string>& bound) {
    // string_view compares characters as unsigned bytes, so accented characters in a single-byte
    // code page sort after plain ASCII.
    return key >= prefix && (!bound || key < *bound);
}

}  // namespace

bool RecordMirror::Load(std::vector<BlockRecord> records) {
    records_ = std::move(records);
    bytes_ = 0;
    for (const auto& record : records_)
        bytes_ += SizeOf(record);
    keySorted_ = false;
    loaded_ = true;
    if (!WithinLimits()) Drop();
    // Drop clears loaded_, so this answers false when the records exceeded a limit.
    return loaded_;
}

void RecordMirror::Drop() {
    loaded_ = false;
    records_ = {};
    keyOrder_ = {};
    bytes_ = 0;
    keySorted_ = false;
}

bool RecordMirror::WithinLimits() const {
    return records_.size() <= kMostRecords && bytes_ <= kMostBytes;
}

BlockRecord* RecordMirror::Find(std::int32_t handle) {
    // The binary search relies on records_ rising by handle. Load does not sort, and Inserted only
    // appends, so both depend on the caller to keep that order.
    auto found = std::lower_bound(
        records_.begin(), records_.end(), handle,
        [](const BlockRecord& record, std::int32_t wanted) { return record.Handle < wanted; });
    return found != records_.end() && found->Handle == handle ? &*found : nullptr;
}

const BlockRecord* RecordMirror::ByHandle(std::int32_t handle) const {
    return const_cast<RecordMirror*>(this)->Find(handle);
}

const BlockRecord* RecordMirror::ById(std::int32_t id) const {
    // Identifiers are in no particular order, so this is a linear scan; the first match is the one
    // with the lowest handle.
    for (const auto& record : records_) {
        if (record.Id == id) return &record;
    }
    return nullptr;
}

const BlockRecord* RecordMirror::ByKey(std::string_view key, bool prefix) const {
    const BlockRecord* best = nullptr;
    if (!prefix) {
        for (const auto& record : records_) {
            if (record.Key == key) return &record;
        }
        return nullptr;
    }
    const auto bound = PrefixUpperBound(key);
    for (const auto& record : records_) {
        if (!InPrefixRange(record.Key, key, bound)) continue;
        // Handles rise along the records, so the first of equal keys stays.
        if (best == nullptr || record.Key < best->Key) best = &record;
    }
    return best;
}

void RecordMirror::SortByKey() {
    if (keySorted_) return;
    keyOrder_.resize(records_.size());
    // Starting from record positions, the stable sort leaves equal keys in handle order. Sorting
    // positions instead of records keeps records_ in the order Find needs.
    for (std::size_t i = 0; i < keyOrder_.size(); ++i)
        keyOrder_[i] = i;
    std::stable_sort(keyOrder_.begin(), keyOrder_.end(), [this](std::size_t a, std::size_t b) {
        return records_[a].Key < records_[b].Key;
    });
    keySorted_ = true;
}

std::vector<BlockRecord> RecordMirror::ByPosition(std::int32_t first, std::int32_t count,
                                                  bool keyOrder) {
    std::vector<BlockRecord> out;
    if (first < 0 || count <= 0 || static_cast<std::size_t>(first) >= records_.size()) return out;
    // The end is cut to what exists: with 10 records, first 8 and count 5 give end 10 and two
    // records.
    const auto end = std::min(records_.size(), static_cast<std::size_t>(first) + count);
    out.reserve(end - first);
    // The key order is built on the first read that needs it, which is why this method is not
    // const.
    if (keyOrder) SortByKey();
    for (auto at = static_cast<std::size_t>(first); at < end; ++at)
        out.push_back(records_[keyOrder ? keyOrder_[at] : at]);
    return out;
}

std::int32_t RecordMirror::CountKeys(std::string_view key, bool prefix) const {
    std::int32_t count = 0;
    if (!prefix) {
        for (const auto& record : records_)
            count += record.Key == key ? 1 : 0;
        return count;
    }
    const auto bound = PrefixUpperBound(key);
    for (const auto& record : records_) {
        if (InPrefixRange(record.Key, key, bound)) ++count;
        auto alternate = AlternateKey(record.Key);
        // A record can count twice here, once for its key and once for its alternate key, so the
        // result may exceed the number of records.
        if (!alternate.empty() && InPrefixRange(alternate, key, bound)) ++count;
    }
    return count;
}

void RecordMirror::Inserted(BlockRecord record) {
    if (!loaded_) return;
    bytes_ += SizeOf(record);
    // Appending keeps the handle order only because a new record's handle is higher than all the
    // others.
    records_.push_back(std::move(record));
    keySorted_ = false;
    if (!WithinLimits()) Drop();
}

void RecordMirror::Written(std::int32_t handle, std::int32_t id, std::string_view key,
                           std::string_view data) {
    if (!loaded_) return;
    BlockRecord* record = Find(handle);
    if (record == nullptr) {
        Drop();  // out of step: the database answers from now on
        return;
    }
    // The old size is taken off before the fields change; afterwards it could no longer be worked
    // out.
    bytes_ -= SizeOf(*record);
    // Writing never moves a record, so the sorted positions stay valid unless the key itself
    // changes.
    if (record->Key != key) keySorted_ = false;
    record->Id = id;
    record->Key = key;
    record->Data = data;
    bytes_ += SizeOf(*record);
    if (!WithinLimits()) Drop();
}

void RecordMirror::Deleted(std::int32_t handle) {
    if (!loaded_) return;
    BlockRecord* record = Find(handle);
    if (record == nullptr) return;
    bytes_ -= SizeOf(*record);
    records_.erase(records_.begin() + (record - records_.data()));
    // Erasing shifts the later records down by one, so the positions in keyOrder_ no longer fit.
    keySorted_ = false;
}

}  // namespace kovra::server

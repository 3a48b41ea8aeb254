// The records of a small table held in memory, in handle order, so that
// reads answer without the database. It answers exactly what the table's
// statements answer: the first record by handle for a key or identifier,
// key order as bytes then handle, prefix counts that also count alternate
// keys. The table keeps it in step with every committed change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "dataserver/store/block_record.h"

namespace kovra::server {

class RecordMirror {
  public:
    // Above either limit a table answers from its database.
    static constexpr std::size_t kMostRecords = 5000;
    static constexpr std::size_t kMostBytes = std::size_t{4} << 20;

    bool Loaded() const { return loaded_; }
    // `records` in handle order; answers false (and holds nothing) past the limits.
    bool Load(std::vector<BlockRecord> records);
    void Drop();

    const BlockRecord* ByHandle(std::int32_t handle) const;
    const BlockRecord* ById(std::int32_t id) const;
    const BlockRecord* ByKey(std::string_view key, bool prefix) const;
    std::vector<BlockRecord> ByPosition(std::int32_t first, std::int32_t count, bool keyOrder);
    std::int32_t CountKeys(std::string_view key, bool prefix) const;

    // A new record has the highest handle yet.
    void Inserted(BlockRecord record);
    void Written(std::int32_t handle, std::int32_t id, std::string_view key, std::string_view data);
    void Deleted(std::int32_t handle);

  private:
    BlockRecord* Find(std::int32_t handle);
    bool WithinLimits() const;
    void SortByKey();

    bool loaded_ = false;
    std::vector<BlockRecord> records_;
    std::size_t bytes_ = 0;
    std::vector<std::size_t> keyOrder_;  // positions in records_, valid when keySorted_
    bool keySorted_ = false;
};

}  // namespace kovra::server

// The handlers of the record-block commands (88 to 120). Each answers the
// record-block reply: OK, a message or key, the table's record count and
// change stamp, two values and a text. A refusal that the client treats as a
// plain "no" (unknown record, existing key, table not open) is OK 0 with the
// reason; bad requests (missing or unreadable parameters, oversized keys,
// refused paths) raise StoreError and become error replies.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dataclient/codec/envelope.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataserver/store/block_registry.h"
#include "dataserver/store/block_view.h"
#include "dataserver/store/disk_guard.h"
#include "dataserver/store/request_params.h"

namespace kovra::server {

class BlockCommands {
  public:
    // Inserts and writes into table files are checked against `disk` when given.
    explicit BlockCommands(BlockRegistry& registry, DiskGuard* disk = nullptr)
        : registry_(registry), disk_(disk) {}

    // What each session may reach, when the server checks access.
    void SetView(BlockView* view) { view_ = view; }

    static bool Handles(int command) { return command >= 88 && command <= 120; }
    RecordBlockReply Handle(int session, const RequestEnvelope& request,
                            const std::function<void()>& keepAlive);

  private:
    struct Call {
        int Session;
        const RequestParams& Params;
        SessionTable& State;
        BlockTable& Table;
        const std::shared_ptr<BlockTable>& TableHeld;
        const std::function<void()>& KeepAlive;
    };

    RecordBlockReply Enter(int session, const RequestParams& params);
    RecordBlockReply Leave(int session, const RequestParams& params);
    RecordBlockReply Dispatch(int command, const Call& call);

    RecordBlockReply Insert(const Call& call);
    RecordBlockReply Write(const Call& call);
    RecordBlockReply Read(const Call& call);
    RecordBlockReply Delete(const Call& call);
    RecordBlockReply ReadById(const Call& call);
    RecordBlockReply ReadByKey(const Call& call);
    RecordBlockReply ReadAt(const Call& call);
    RecordBlockReply ReadBlock(const Call& call);
    RecordBlockReply SelectIndex(const Call& call);
    RecordBlockReply SetParent(const Call& call, bool key);
    RecordBlockReply ChildInfo(const Call& call);
    RecordBlockReply RaiseEvent(const Call& call);
    RecordBlockReply FlushEvents(const Call& call);
    RecordBlockReply CountKeys(const Call& call);
    RecordBlockReply ClientCount(const Call& call);
    RecordBlockReply FileName(const Call& call);

    std::pair<int, std::int64_t> MemoryGrowth(const Call& call, std::int32_t handle,
                                              std::size_t size);
    void LinkToParent(const Call& call);
    void NotifyParent(const Call& call);

    void CheckDisk(const Call& call, std::size_t bytes);
    void ChargeDisk(const Call& call, std::int64_t bytes);

    RecordBlockReply Guarded(int command, const Call& call);
    const std::vector<BlockRecord>* Rows(const Call& call);
    std::optional<BlockRecord> Seen(const Call& call, std::optional<BlockRecord> record);

    BlockRegistry& registry_;
    DiskGuard* disk_;
    BlockView* view_ = nullptr;
};

}  // namespace kovra::server

// The store behind the service: the raw office tables, the files and the
// record-block tables of one office, and the dispatch of commands to them.
// Failures of any handler become error replies here and nowhere else.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

#include "dataclient/codec/envelope.h"
#include "dataserver/store/access_gate.h"
#include "dataserver/store/block_commands.h"
#include "dataserver/store/block_registry.h"
#include "dataserver/store/disk_guard.h"
#include "dataserver/store/file_access.h"
#include "dataserver/store/file_commands.h"
#include "dataserver/store/messaging_access.h"
#include "dataserver/store/office_service.h"
#include "dataserver/store/raw_commands.h"
#include "dataserver/store/table_warmer.h"

namespace kovra::server {

class OfficeStore {
  public:
    OfficeStore(const std::filesystem::path& root, const StoreLimits& limits);
    ~OfficeStore();

    // Table files opened ahead of the first clients so far, and whether that
    // work has ended.
    std::size_t TablesOpenedAhead() const { return warmer_.Opened(); }
    bool OpeningAheadFinished() const { return warmer_.Finished(); }

    void OpenSession(int session, const std::string& address, bool protectedWay);
    void CloseSession(int session);
    ReplyEnvelope Handle(int session, const RequestEnvelope& request,
                         const std::function<void()>& keepAlive);
    void WithStoreLocked(const std::function<void(BlockRegistry&)>& work);

  private:
    std::unique_lock<std::mutex> Lock();
    ReplyEnvelope Dispatch(int session, const RequestEnvelope& request,
                           const std::function<void()>& keepAlive);
    // With CHECK_ACCESS: the login, or a refusal of what the session may not reach.
    std::optional<ReplyEnvelope> Guard(int session, const RequestEnvelope& request);
    std::optional<ReplyEnvelope> GuardFile(int session, const RequestEnvelope& request);

    std::mutex lock_;
    std::atomic<int> waiting_{0};  // requests waiting for the lock
    // Set while WithStoreLocked waits: requests let it go first, so that a
    // snapshot's one table at a time is not starved by a busy office.
    std::atomic<bool> storeWorkWaiting_{false};
    BlockRegistry registry_;
    DiskGuard disk_;
    RawCommands raw_;
    FileCommands files_;
    BlockCommands blocks_;
    AccessGate gate_;
    MessagingAccess messaging_;
    FileAccess fileAccess_;
    TableWarmer warmer_;  // last: its thread stops before the rest goes
};

}  // namespace kovra::server

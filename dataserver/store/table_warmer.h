// Opens the office's table files ahead, in the background, once the server
// starts: the first workstations of the day would otherwise wait while each
// conversation's table is opened from its file. The tables join the idle
// tables, as if a workstation had just left them, most recently written
// first, while the idle tables have room.
//
// Requests come first: the warmer opens one table at a time under the
// store's lock, and steps aside while any request waits for that lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "dataserver/store/block_registry.h"

namespace kovra::server {

// Table files under the office folder, most recently written first: files
// beside which the server keeps its log file ("-wal"), outside the server's
// own folder, never through a link.
std::vector<std::filesystem::path> TableFilesByRecentWrite(const std::filesystem::path& root);

class TableWarmer {
  public:
    // `waiting` counts the requests waiting for `storeLock`.
    TableWarmer(BlockRegistry& registry, std::mutex& storeLock, const std::atomic<int>& waiting);
    ~TableWarmer();
    TableWarmer(const TableWarmer&) = delete;
    TableWarmer& operator=(const TableWarmer&) = delete;

    void Start();
    bool Finished() const { return finished_.load(); }
    std::size_t Opened() const { return opened_.load(); }

  private:
    void Run(const std::stop_token& stop);
    void StepAsideForRequests(const std::stop_token& stop) const;

    BlockRegistry& registry_;
    std::mutex& storeLock_;
    const std::atomic<int>& waiting_;
    std::atomic<bool> finished_{false};
    std::atomic<std::size_t> opened_{0};
    std::jthread thread_;
};

}  // namespace kovra::server

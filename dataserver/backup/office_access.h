// How the snapshot and the check reach an office's tables. A running server
// holds each open table file locked by its own connection, so the work on a
// table runs inside the server, under the store's lock, on that connection;
// a stopped office is opened here, one table at a time.
//
// Thread rules: WithTable may be called from any one thread; in a running
// server it waits for the store's lock like a request.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "dataserver/store/sqlite_db.h"

namespace kovra::server {

class OfficeService;

class OfficeAccess {
  public:
    virtual ~OfficeAccess() = default;
    // Runs work on a connection to the table file while nothing else writes
    // it. Raises StoreError when the file cannot be opened as a database.
    virtual void WithTable(const std::filesystem::path& file,
                           const std::function<void(SqliteDb&)>& work) = 0;
    // Whether a client has the plain file open for writing now.
    virtual bool WriteOpen(const std::filesystem::path& file) = 0;
    // The longest time one call held the running server's store (zero for a
    // stopped office): the longest a request of a workstation waited for it.
    virtual std::chrono::microseconds LongestHold() const { return {}; }
};

// An office no server serves: tables are opened here as the server opens
// them (locked, their log file kept), plain files are never being written.
class StoppedOffice : public OfficeAccess {
  public:
    explicit StoppedOffice(std::filesystem::path root) : root_(std::move(root)) {}
    void WithTable(const std::filesystem::path& file,
                   const std::function<void(SqliteDb&)>& work) override;
    bool WriteOpen(const std::filesystem::path&) override { return false; }

  private:
    std::filesystem::path root_;
};

// The office of this server process: each table's work holds the store's
// lock for that table only.
class RunningOffice : public OfficeAccess {
  public:
    RunningOffice(std::filesystem::path root, OfficeService& service)
        : root_(std::move(root)), service_(service) {}
    void WithTable(const std::filesystem::path& file,
                   const std::function<void(SqliteDb&)>& work) override;
    bool WriteOpen(const std::filesystem::path& file) override;
    std::chrono::microseconds LongestHold() const override { return longestHold_; }

  private:
    void Held(std::chrono::steady_clock::time_point since);

    std::filesystem::path root_;
    OfficeService& service_;
    std::chrono::microseconds longestHold_{0};
};

// Opens the table file with its own connection, as the server would.
void WithOwnConnection(const std::filesystem::path& root, const std::filesystem::path& file,
                       const std::function<void(SqliteDb&)>& work);

}  // namespace kovra::server

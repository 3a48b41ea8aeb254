/*
 * Gives work on a table file a connection, whether or not a server is running. For a stopped
 * office each call opens the file itself; in a running server the work goes through the store's
 * lock and prefers the connection the registry already holds. The running case also records how
 * long that lock was held.
 */
#include "dataserver/backup/office_access.h"

#include <algorithm>

#include "dataserver/store/block_registry.h"
#include "dataserver/store/office_layout.h"
#include "dataserver/store/office_service.h"

namespace kovra::server {

void WithOwnConnection(const std::filesystem::path& root, const std::filesystem::path& file,
                       const std::function<void(SqliteDb&)>& work) {
    auto db = SqliteDb::Open(file);
    // The office tables are shared by the server's connections; every other
    // table file is locked by its one connection, which keeps the log file
    // beside it and never creates a shared-memory file.
    if (file != OfficeDatabase(root)) {
        // Set before work touches the database, since SQLite avoids the shared-memory file only if
        // exclusive mode is in force at the first access in log mode.
        db.Execute("PRAGMA locking_mode=EXCLUSIVE");
        db.KeepLogFile();
    }
    work(db);
}

void StoppedOffice::WithTable(const std::filesystem::path& file,
                              const std::function<void(SqliteDb&)>& work) {
    WithOwnConnection(root_, file, work);
}

void RunningOffice::WithTable(const std::filesystem::path& file,
                              const std::function<void(SqliteDb&)>& work) {
    service_.WithStoreLocked([&](BlockRegistry& registry) {
        // Taken once the lock is held, so the figure covers the work and not the wait for the
        // lock.
        const auto since = std::chrono::steady_clock::now();
        // A table already open is locked by its connection, so a second one could not read it;
        // only a table the registry does not give is opened separately.
        if (auto table = registry.OpenTableAt(file)) {
            work(table->Database());
        } else {
            WithOwnConnection(root_, file, work);
        }
        Held(since);
    });
}

bool RunningOffice::WriteOpen(const std::filesystem::path& file) {
    bool open = false;
    service_.WithStoreLocked([&](BlockRegistry& registry) {
        const auto since = std::chrono::steady_clock::now();
        open = registry.WriteOpen(file);
        Held(since);
    });
    return open;
}

void RunningOffice::Held(std::chrono::steady_clock::time_point since) {
    longestHold_ = std::max(longestHold_, std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - since));
}

}  // namespace kovra::server

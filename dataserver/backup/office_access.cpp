#include "dataserver/backup/office_access.h"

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
        if (auto table = registry.OpenTableAt(file)) {
            work(table->Database());
        } else {
            WithOwnConnection(root_, file, work);
        }
    });
}

bool RunningOffice::WriteOpen(const std::filesystem::path& file) {
    bool open = false;
    service_.WithStoreLocked([&](BlockRegistry& registry) { open = registry.WriteOpen(file); });
    return open;
}

}  // namespace kovra::server

/*
 * Runs SQLite's integrity check on an open database and tells whether the faults found concern
 * index entries alone.
 */
#include "dataserver/backup/table_integrity.h"

namespace kovra::server {

std::vector<std::string> IntegrityFaults(SqliteDb& db) {
    std::vector<std::string> faults;
    auto check = db.Prepare("PRAGMA integrity_check(100)");
    while (check.Step()) {
        auto line = check.Blob(0);
        if (line != "ok") faults.push_back(std::move(line));
    }
    return faults;
}

bool OnlyIndexFaults(const std::vector<std::string>& faults) {
    // No faults means nothing to rebuild, so an empty list answers false; otherwise the loop would
    // pass it as true.
    if (faults.empty()) return false;
    for (const auto& fault : faults) {
        // Matches SQLite's own wording, so one line of any other kind makes the answer false.
        const bool index = fault.find("missing from index") != std::string::npos ||
                           fault.find("wrong # of entries in index") != std::string::npos;
        if (!index) return false;
    }
    return true;
}

}  // namespace kovra::server

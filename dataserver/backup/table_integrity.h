// SQLite's own check of a database: the faults it reports, one line each.
#pragma once

#include <string>
#include <vector>

#include "dataserver/store/sqlite_db.h"

namespace kovra::server {

// Empty when the database is whole. Raises StoreError when it cannot be read
// at all (the reason is the fault then).
std::vector<std::string> IntegrityFaults(SqliteDb& db);

// Every fault is one of a missing or surplus index entry: rebuilding the
// indexes from the rows mends it without losing anything.
bool OnlyIndexFaults(const std::vector<std::string>& faults);

}  // namespace kovra::server

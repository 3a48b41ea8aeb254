// The check of an office folder, live or stopped: every table whole by
// SQLite's integrity check, and what does not fit the office's layout:
// - a database that is not a table of the server (other than its own office
//   tables);
// - a conversation (a record of a table with a linked child table) whose
//   messages table or readings table ("HV") is missing;
// - an attachment ("KovraConversaID_" key "MSG" number "ANX" number) of no
//   message: its conversation has no messages table, or that table holds no
//   message of that number;
// - a record file over the size a record file may have;
// - links and files of other kinds, which the server never serves.
// Nothing is changed, except with repair, and then only what mends without
// losing anything, each step said: indexes rebuilt from their rows when they
// are the only fault of a table, and a missing readings table created empty
// (readings are kept per message and are written again as users read).
// Repair is for a stopped office.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dataserver/backup/office_access.h"

namespace kovra::server {

struct CheckResult {
    std::vector<std::string> Faults;   // left as they are
    std::vector<std::string> Repairs;  // done
};

CheckResult CheckOffice(const std::filesystem::path& root, OfficeAccess& access, bool repair,
                        const std::function<void(const std::string&)>& say = {});

}  // namespace kovra::server

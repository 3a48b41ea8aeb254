// The admin commands of snapshots and checks, as kovra-dataserver runs them:
// each takes the command's arguments, prints what it did and answers the
// program's exit code (0 done, 1 failed or faults found, 2 bad usage).
#pragma once

#include <string>
#include <vector>

namespace kovra::server {

inline constexpr const char* kBackupUsage =
    "       kovra-dataserver snapshot DIR DEST\n"
    "       kovra-dataserver verify DEST\n"
    "       kovra-dataserver restore DEST DIR\n"
    "       kovra-dataserver check [--repair] DIR\n";

// A running server takes the snapshot (and the check) itself, through its
// administrative socket; a stopped office is read here.
int SnapshotCommand(const std::vector<std::string>& args);
int VerifyCommand(const std::vector<std::string>& args);
int RestoreCommand(const std::vector<std::string>& args);
int CheckCommand(const std::vector<std::string>& args);

}  // namespace kovra::server

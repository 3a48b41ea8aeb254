/*
 * Turns each admin command's arguments into one operation and a process exit code. The number of
 * arguments is tested first, so a wrong call ends with the usage text before the office is
 * touched. Snapshot and a plain check are offered first to a server listening in the office
 * folder; only when none answers is the office opened in this process, through StoppedOffice.
 * Progress goes to standard output, failures to standard error.
 */
#include "dataserver/backup/backup_commands.h"

#include <filesystem>
#include <iostream>

#include "dataserver/backup/admin_socket.h"
#include "dataserver/backup/office_access.h"
#include "dataserver/backup/office_check.h"
#include "dataserver/backup/office_snapshot.h"
#include "dataserver/backup/snapshot_restore.h"
#include "dataserver/backup/snapshot_verify.h"
#include "dataserver/server_settings.h"

namespace kovra::server {

namespace {

namespace fs = std::filesystem;

constexpr int kUsageCode = 2;

// Flushed line by line, so a reader at the other end of a pipe sees progress as it happens. The
// long operations also take this function as their callback.
void Say(const std::string& line) {
    std::cout << line << "\n" << std::flush;
}

int Fail(const std::string& text) {
    std::cerr << "kovra-dataserver: " << text << "\n";
    return 1;
}

int Usage() {
    std::cerr << "usage:\n" << kBackupUsage;
    return kUsageCode;
}

}  // namespace

int SnapshotCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage();
    const fs::path dir = args[0];
    std::error_code ec;
    // Made absolute because a server taking the snapshot has its own working directory: called
    // from /home/a, "snap" is sent as /home/a/snap.
    const auto dest = fs::absolute(args[1], ec);
    // Tests whether there was an answer, not its value, so an exit code of 0 from the server also
    // returns here instead of starting a second snapshot.
    if (auto code = AskRunningServer(dir, "snapshot\t" + dest.string(), Say)) return *code;
    ServerSettings settings;
    LoadSettings(dir, settings);
    SnapshotOptions options;
    options.ServerVersion = settings.ServerVersion;
    options.Say = Say;
    StoppedOffice office(dir);
    auto error = TakeSnapshot(dir, dest, office, options);
    // Depends on the wording of TakeSnapshot's error: the hint is added only while that text
    // contains "locked".
    if (error.find("locked") != std::string::npos) {
        error +=
            " (a server serves this office without its administrative socket: stop it, "
            "or ask it through its socket)";
    }
    return error.empty() ? 0 : Fail(error);
}

int VerifyCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    Manifest manifest;
    const auto faults = VerifySnapshot(args[0], &manifest);
    for (const auto& fault : faults)
        std::cout << "fault: " << fault << "\n";
    if (!faults.empty()) {
        return Fail(args[0] + " does not match its manifest: " + std::to_string(faults.size()) +
                    " faults");
    }
    Say(args[0] + ": " + std::to_string(manifest.Entries.size()) +
        " entries match the manifest (taken " + manifest.Taken + ", server version " +
        manifest.ServerVersion + ")");
    return 0;
}

int RestoreCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage();
    auto error = RestoreSnapshot(args[0], args[1], Say);
    return error.empty() ? 0 : Fail(error);
}

int CheckCommand(const std::vector<std::string>& args) {
    bool repair = false;
    std::vector<std::string> rest;
    // The option may stand before or after the folder. Anything else counts as a folder, so a
    // misspelt "--repiar DIR" leaves two entries and ends in the usage text.
    for (const auto& arg : args) {
        if (arg == "--repair") {
            repair = true;
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.size() != 1) return Usage();
    const fs::path dir = rest[0];
    if (!fs::is_directory(dir)) return Fail(dir.string() + " is not an office folder");
    if (repair) {
        // Repair is refused, not passed on: it would change table files from this process while
        // the server has them in use.
        if (ServerAnswersAt(dir)) {
            return Fail("a server serves " + dir.string() + ": stop it before --repair");
        }
    } else if (auto code = AskRunningServer(dir, "check", Say)) {
        return *code;
    }
    StoppedOffice office(dir);
    const auto result = CheckOffice(dir, office, repair, Say);
    Say(std::to_string(result.Faults.size()) + " faults" +
        (repair ? ", " + std::to_string(result.Repairs.size()) + " repaired" : ""));
    // Mended faults are listed in Repairs, not in Faults, so a run that repaired all it found
    // exits with 0, and one fault left over gives 1.
    return result.Faults.empty() ? 0 : 1;
}

}  // namespace kovra::server

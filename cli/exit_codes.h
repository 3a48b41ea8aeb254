#pragma once
// The exit codes of kovra-cli.

namespace kovra::cli {

enum ExitCode : int {
    kExitDone = 0,
    // Refused by one of the system's rules; its message went to stderr.
    kExitRefused = 1,
    // The data server could not be reached, dropped the connection or failed.
    kExitFailure = 2,
    // A mistake on the command line (sysexits' EX_USAGE).
    kExitUsage = 64,
};

}  // namespace kovra::cli

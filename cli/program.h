#pragma once
// One run of kovra-cli after its command line was read: the message port and
// the event pump installed, the installation settings read, the connection
// made, the login and the company when the command needs them, the command,
// and the exit code. main.cpp only reads the arguments and gives the parts.

#include <functional>
#include <ostream>
#include <string>

#include "cli/arguments.h"
#include "cli/exit_codes.h"

namespace kovra::cli {

// Answers the password as typed (UTF-8); asked only when a login happens.
using PasswordSource = std::function<std::string()>;

ExitCode RunProgram(const Arguments& args, std::ostream& out, std::ostream& err,
                    const PasswordSource& password);

// A command line that could not be read: one line and the hint on err, and
// the failure document on out with --json. Answers the exit code.
ExitCode ReportUsageMistake(std::ostream& out, std::ostream& err, const std::string& mistake,
                            bool json);

}  // namespace kovra::cli

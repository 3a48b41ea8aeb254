// kovra-cli: reads the command line and hands it to the program's run.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/password_prompt.h"
#include "cli/program.h"

int main(int argc, char** argv) {
    using namespace kovra::cli;
    // A peer that goes away must fail a write, not end the program.
    ::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> line(argv + 1, argv + argc);
    ParseResult parsed = ParseArguments(line);
    if (parsed.Error.empty()) {
        parsed.Error = ApplyEnvironment(
            parsed.Args, [](const char* name) -> const char* { return std::getenv(name); });
    }
    if (!parsed.Error.empty()) {
        return ReportUsageMistake(std::cout, std::cerr, parsed.Error, AsksForJson(line));
    }
    if (parsed.Args.Which == Command::kHelp) {
        // Nothing typed at all is a mistake: the usage goes where mistakes go.
        (parsed.Args.Bare ? std::cerr : std::cout) << CommandUsageText(parsed.Args.HelpFor);
        return parsed.Args.Bare ? kExitUsage : kExitDone;
    }
    return RunProgram(parsed.Args, std::cout, std::cerr, ReadPassword);
}

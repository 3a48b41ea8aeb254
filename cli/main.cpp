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
    ParseResult parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Error.empty()) {
        std::cerr << "kovra-cli: " << parsed.Error << "\n\n" << UsageText();
        return kExitUsage;
    }
    ApplyEnvironment(parsed.Args,
                     [](const char* name) -> const char* { return std::getenv(name); });
    if (parsed.Args.Which == Command::kHelp) {
        std::cout << UsageText();
        return kExitDone;
    }
    return RunProgram(parsed.Args, std::cout, std::cerr, ReadPassword);
}

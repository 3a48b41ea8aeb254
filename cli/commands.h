#pragma once
// The commands of kovra-cli. Each one works on a session that is connected
// and, when the command needs it, logged in with a company chosen; it prints
// through the output and answers the exit code.
//
// Thread rules: the program's one thread.

#include "cli/arguments.h"
#include "cli/cli_message_port.h"
#include "cli/exit_codes.h"
#include "cli/output.h"
#include "cli/session.h"

namespace kovra::cli {

struct CommandContext {
    Session& Work;
    const Arguments& Args;
    CliMessagePort& Port;
    Output& Out;
};

ExitCode RunCommand(CommandContext& context);

ExitCode RunStatus(CommandContext& context);
ExitCode RunCompanies(CommandContext& context);
ExitCode RunCompany(CommandContext& context);
ExitCode RunTopics(CommandContext& context);
ExitCode RunNewTopic(CommandContext& context);
ExitCode RunRead(CommandContext& context);
ExitCode RunPost(CommandContext& context);
ExitCode RunDownload(CommandContext& context);
ExitCode RunSearch(CommandContext& context);
ExitCode RunLibrary(CommandContext& context);
ExitCode RunFetch(CommandContext& context);
ExitCode RunPostDocument(CommandContext& context);
ExitCode RunSubjects(CommandContext& context);
ExitCode RunIdentifiers(CommandContext& context);
ExitCode RunArchives(CommandContext& context);
ExitCode RunArchive(CommandContext& context);
ExitCode RunDelete(CommandContext& context);
ExitCode RunChangeSubject(CommandContext& context);

}  // namespace kovra::cli

/*
 * Picks the function for the parsed command and hands its exit code back unchanged. Each function
 * gets the same context by reference, so all of them work on one session, one message port and one
 * output. Nothing here checks the connection or the login; the caller sees to both beforehand.
 */
#include "cli/commands.h"

namespace kovra::cli {

ExitCode RunCommand(CommandContext& context) {
    // There is no default case, so a compiler that checks enum switches can point out a command
    // added without one.
    switch (context.Args.Which) {
        case Command::kStatus:
            return RunStatus(context);
        case Command::kCompanies:
            return RunCompanies(context);
        case Command::kCompany:
            return RunCompany(context);
        case Command::kTopics:
            return RunTopics(context);
        case Command::kNewTopic:
            return RunNewTopic(context);
        case Command::kRead:
            return RunRead(context);
        case Command::kPost:
            return RunPost(context);
        case Command::kDownload:
            return RunDownload(context);
        case Command::kSearch:
            return RunSearch(context);
        case Command::kLibrary:
            return RunLibrary(context);
        case Command::kFetch:
            return RunFetch(context);
        case Command::kPostDocument:
            return RunPostDocument(context);
        case Command::kSubjects:
            return RunSubjects(context);
        case Command::kIdentifiers:
            return RunIdentifiers(context);
        case Command::kArchives:
            return RunArchives(context);
        case Command::kArchive:
            return RunArchive(context);
        case Command::kDelete:
            return RunDelete(context);
        case Command::kChangeSubject:
            return RunChangeSubject(context);
        // Help has no function to run; it leaves the switch and ends as a usage mistake, code 64.
        case Command::kHelp:
            break;
    }
    return kExitUsage;
}

}  // namespace kovra::cli

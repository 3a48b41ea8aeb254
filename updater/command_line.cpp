#include "updater/command_line.h"

#include "foundation/number_text.h"
#include "foundation/program_info.h"
#include "foundation/text_rules.h"
#include "updater/program_table.h"

namespace kovra::updater {

namespace {

bool BeginsWithDash(const std::vector<std::string>& arguments, size_t index) {
    return index < arguments.size() && !arguments[index].empty() && arguments[index][0] == '-';
}

}  // namespace

std::string DefaultDestination(int programa, const WebSiteSettings& site) {
    return programa > 4 ? site.UpdateFolderHigh : site.UpdateFolder;
}

RenovelCommandLine ParseRenovelCommandLine(const std::vector<std::string>& arguments,
                                           const WebSiteSettings& site) {
    RenovelCommandLine line;
    if (HasSwitch("-ATALHO", arguments)) {
        line.CreateOwnShortcut = true;
        line.OpenWindow = HasSwitch("-EXE", arguments);
    }
    RenovelRunSettings& run = line.Run;
    if (!arguments.empty() && !BeginsWithDash(arguments, 0)) {
        const int64_t number = IntFromText(arguments[0]);
        if (number >= 1 && number <= kProgramCount) {
            run.Programa = static_cast<int>(number);
            run.ProgramaFixo = true;
            run.CriarAtalho = false;
        }
    }
    if (BeginsWithDash(arguments, 1)) {
        run.Destino = site.UpdateFolder;
        return line;
    }
    run.Destino = arguments.size() > 1 ? Trim(arguments[1]) : std::string();
    run.DestinoFixo = !run.Destino.empty();
    if (run.Destino.empty()) run.Destino = DefaultDestination(run.Programa, site);
    return line;
}

}  // namespace kovra::updater

// Kovra: the messaging client. Started by KovraLauncher with "-OPEN"; one
// copy per machine unless "-MI"; "-ATALHO" creates the desktop shortcut to
// the launcher and ends.
#include <filesystem>
#include <memory>

#include "app/kovra_program.h"
#include "app/kovra_switches.h"
#include "app/kovra_windows.h"
#include "app/main_form.h"
#include "foundation/message_port.h"
#include "foundation/program_info.h"
#include "foundation/qv_mutex.h"
#include "launcher/program_start.h"
#include "uikit/application.h"
#include "uikit/grid_pictures.h"
#include "uikit/pictures.h"
#include "uikit/qt_message_port.h"

int main(int argc, char** argv) {
    kovra::tQvApplication application(argc, argv);
    kovra::SetProgramArguments(argc, argv);
    kovra::QtMessagePort messages;
    // Messages shown through the port go to Qt while this object lives; declared after messages,
    // it is destroyed first.
    kovra::ScopedMessagePort useMessages(messages);
    kovra::SetGradePictureSource(&kovra::PictureByName);

    const kovra::KovraSwitches switches = kovra::ReadKovraSwitches(kovra::ProgramArguments());
    auto program = std::make_unique<kovra::KovraProgram>(switches);
    std::unique_ptr<kovra::tQvMutex> instanceLock;
    const std::string own = kovra::OwnProgramFile();
    const std::string folder =
        own.empty() ? std::string() : std::filesystem::path(own).parent_path().string();
    // Decides before a window exists whether this copy may run. A refusal leaves with the
    // decision's exit code; otherwise instanceLock may hold the mutex until the end of main.
    const kovra::EntryDecision decision = kovra::CheckEntry(switches, instanceLock, folder);
    if (!decision.Run) return decision.ExitCode;
    if (!program->InstallationWarning().empty()) kovra::ShowWarning(program->InstallationWarning());

    int code = 0;
    {
        // The block destroys both objects before the program: TMainForm keeps a reference to it
        // and its destructor still uses the bridge. Within the block KovraWindows goes first, as
        // it was built on the window.
        kovra::TMainForm window(*program);
        kovra::KovraWindows windows(window, *program);
        window.showMaximized();
        code = application.exec();
    }
    program.reset();
    // The single-instance lock goes last.
    instanceLock.reset();
    return code;
}

#pragma once
// Kovra's command-line switches and the checks of its entry: started by the
// launcher ("-OPEN"), one copy per machine unless "-MI" (the named mutex
// "KovraExecutavelQvC", held for the program's life), and "-ATALHO", which
// creates the desktop shortcut to the launcher and ends. Each argument is
// compared whole with a switch, both upper-cased.
//
// Thread rules: the UI thread, before any window.

#include <memory>
#include <string>
#include <vector>

namespace kovra {

class tQvMutex;

struct KovraSwitches {
    bool Open = false;                    // "-OPEN"
    bool MultipleInstances = false;       // "-MI"
    bool Shortcut = false;                // "-ATALHO"
    bool NoWebNotices = false;            // "-NAOMOSTRARMENSAGENSHTTP"
    bool NoConnectionProperties = false;  // "-NOCONEXPROP"
};

KovraSwitches ReadKovraSwitches(const std::vector<std::string>& arguments);

inline constexpr const char* kKovraMutexName = "KovraExecutavelQvC";

// What the entry decided: run the main window, or end with the exit code.
struct EntryDecision {
    bool Run = false;
    int ExitCode = 0;
};

// Steps 2 to 4 of the start. instanceLock receives the held mutex (unless
// "-MI"); ownFolder is the folder of Kovra's own file, where the launcher
// lies beside it; desktopFolder empty means the user's desktop.
EntryDecision CheckEntry(const KovraSwitches& switches, std::unique_ptr<tQvMutex>& instanceLock,
                         const std::string& ownFolder, const std::string& desktopFolder = {});

// The shortcut "Kovra" to the launcher beside Kovra (mode 2, with messages):
// the "-ATALHO" switch and the "Criar Atalho" action.
bool CreateKovraShortcut(const std::string& ownFolder, const std::string& desktopFolder = {});

}  // namespace kovra

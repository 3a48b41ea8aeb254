/*
 * Turns the arguments into switches and decides whether the program may go on to its main window.
 * CheckEntry tests the launcher switch, then the single-instance lock, then the shortcut request,
 * and the first of these that ends the start returns at once. On success the caller owns the lock
 * and has to keep it for as long as other copies are to be refused.
 */
#include "app/kovra_switches.h"

#include <filesystem>

#include "foundation/message_port.h"
#include "foundation/program_info.h"
#include "foundation/qv_mutex.h"
#include "launcher/desktop_shortcut.h"

namespace kovra {

namespace {

constexpr const char* kLauncherProgram = "KovraLauncher";

}  // namespace

KovraSwitches ReadKovraSwitches(const std::vector<std::string>& arguments) {
    KovraSwitches switches;
    switches.Open = HasSwitch("-OPEN", arguments);
    switches.MultipleInstances = HasSwitch("-MI", arguments);
    switches.Shortcut = HasSwitch("-ATALHO", arguments);
    switches.NoWebNotices = HasSwitch("-NAOMOSTRARMENSAGENSHTTP", arguments);
    switches.NoConnectionProperties = HasSwitch("-NOCONEXPROP", arguments);
    return switches;
}

bool CreateKovraShortcut(const std::string& ownFolder, const std::string& desktopFolder) {
    const std::string target = (std::filesystem::path(ownFolder) / kLauncherProgram).string();
    if (desktopFolder.empty()) {
        return CreateDesktopShortcut(kAskForNumberedShortcut, true, target, "Kovra");
    }
    return CreateDesktopShortcutIn(desktopFolder, kAskForNumberedShortcut, true, target, "Kovra");
}

EntryDecision CheckEntry(const KovraSwitches& switches, std::unique_ptr<tQvMutex>& instanceLock,
                         const std::string& ownFolder, const std::string& desktopFolder) {
    if (!switches.Open) {
        CurrentMessagePort().Show('I',
                                  "Esta Aplica\xE7\xE3o N\xE3o Pode Ser Executada Diretamente. "
                                  "Utilize \"KovraLaucher.Exe\"",
                                  false, -1, -1);
        // An empty decision means Run false and exit code 0.
        return {};
    }
    if (!switches.MultipleInstances) {
        auto lock = std::make_unique<tQvMutex>(kKovraMutexName);
        // A zero timeout asks once instead of waiting for the other copy to end. The lock moves to
        // instanceLock only after it is held.
        if (!lock->Wait(0)) {
            // Released before the message, so a refused copy keeps no mutex object while the
            // message is up.
            lock.reset();
            CurrentMessagePort().Show(
                'I', "O Aplicativo \"Kovra\" j\xE1 est\xE1 rodando nesta m\xE1quina.", false, -1,
                -1);
            return {};
        }
        instanceLock = std::move(lock);
    }
    if (switches.Shortcut) {
        CreateKovraShortcut(ownFolder, desktopFolder);
        return {};
    }
    return {true, 0};
}

}  // namespace kovra

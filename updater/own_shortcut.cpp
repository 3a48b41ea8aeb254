#include "updater/own_shortcut.h"

#include <filesystem>

#include "launcher/desktop_shortcut.h"

namespace kovra::updater {

bool CreateOwnShortcut(const std::string& ownFile, const std::string& desktopFolder) {
    const std::string name = ShortcutBaseName(std::filesystem::path(ownFile).filename().string());
    if (desktopFolder.empty())
        return CreateDesktopShortcut(kKeepExistingShortcut, true, ownFile, name);
    return CreateDesktopShortcutIn(desktopFolder, kKeepExistingShortcut, true, ownFile, name);
}

}  // namespace kovra::updater

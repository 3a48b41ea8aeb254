#pragma once

// Renovel's "-ATALHO": its own desktop shortcut, kept when one exists, with
// messages, named after its file without ".exe".

#include <string>

namespace kovra::updater {

// desktopFolder empty: the user's desktop. False when nothing was created.
bool CreateOwnShortcut(const std::string& ownFile, const std::string& desktopFolder = {});

}  // namespace kovra::updater

#pragma once
// The workstation folder of the data client's own files (the settings file and
// the server list): $KOVRA_DATA_DIR, else $XDG_DATA_HOME/kovra, else
// ~/.local/share/kovra. The folder is per user, so one user's choice of server
// never changes another's.

#include <filesystem>

namespace kovra {

// The folder, without creating it.
std::filesystem::path ClientDataFolder();

}  // namespace kovra

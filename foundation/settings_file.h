#pragma once

// Reading and replacing the settings file. Replacement happens under an
// exclusive flock on "<file>.lock" and goes through a temporary file in the
// same folder that is renamed over the old one. Folders are created 0700 and
// the file 0600: it holds the user's own settings. No function raises.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/settings_document.h"

namespace kovra {

// False when the file does not exist or cannot be read.
bool LoadSettingsFile(const std::string& path, SettingsDocument& document);

// Loads the file under the lock (empty when it does not exist), applies
// change, and writes the result back. False when any step failed.
bool UpdateSettingsFile(const std::string& path,
                        const std::function<void(SettingsDocument&)>& change);

// How many times this process has replaced a settings file (each a re-read,
// fsync and rename), to measure what an action costs the disk.
uint64_t SettingsFileWrites();

}  // namespace kovra

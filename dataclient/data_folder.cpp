/*
 * Answers the path from the first of three environment variables that has a value, in order of
 * preference; with none of them it falls back to the process's current directory.
 */
#include "dataclient/data_folder.h"

#include <cstdlib>

namespace kovra {
namespace {

const char* NonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::filesystem::path ClientDataFolder() {
    if (const char* own = NonEmptyVariable("KOVRA_DATA_DIR")) return own;
    if (const char* xdg = NonEmptyVariable("XDG_DATA_HOME")) {
        return std::filesystem::path(xdg) / "kovra";
    }
    if (const char* home = NonEmptyVariable("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / "kovra";
    }
    return std::filesystem::current_path();
}

}  // namespace kovra

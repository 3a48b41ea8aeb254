#include "messaging/kovra_folder.h"

#include <cstdio>

namespace kovra {

std::string KovraFile(std::string_view name) {
    std::string path(kKovraFolder);
    path += name;
    return path;
}

std::string UserKey(int32_t number) {
    if (number <= 0 || number > 99999) return {};
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(number));
    return std::string(kUserKeyPrefix) + digits;
}

}  // namespace kovra

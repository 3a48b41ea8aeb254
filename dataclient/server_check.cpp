/*
 * Judges a data server by name and version and words the refusal. The name is compared first, so a
 * server failing both is refused for its name.
 */
#include "dataclient/server_check.h"

#include <charconv>

namespace kovra {

std::string VersionText(double version) {
    char buffer[64];
    // to_chars ignores the locale, so the separator stays a point: 1.5 gives 1.50.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, version, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string ServerRefusal(std::string_view serverName, double serverVersion,
                          std::string_view expectedName) {
    if (!expectedName.empty() && serverName != expectedName) {
        return "Servidor de Dados (" + std::string(serverName) + ") incorreto.";
    }
    if (serverVersion < kMinimumServerVersion) {
        return "Vers\xE3o do Servidor de Dados (" + VersionText(serverVersion) +
               ") deve ser igual ou superior a " + VersionText(kMinimumServerVersion);
    }
    return {};
}

}  // namespace kovra

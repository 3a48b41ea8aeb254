#pragma once

// What an installation says about the maker's web site and its programs'
// rows there, for the web notices and the program updater. They live in the
// installation file of the workstation's programs, "installation.ini" beside
// the per-user settings store (the file kovra-cli reads its ACCESS_TOKEN and
// SERVER_NAME from), as NAME=value lines:
//
//   SITE_ADDRESS=https://www.example.com/atualizacoes   the folder of index.htm
//   KOVRA_NAME=Kovra                      Kovra's display name in the notices
//   KOVRA_MARKER=KOVRAATUALIZACAO         Kovra's page marker
//   QUADREL_CODE=..., QUADREL_MARKER=...  the updater's program 6
//   UPDATE_FOLDER=...                     updater's default folder, programs 1-4
//   UPDATE_FOLDER_HIGH=...                updater's default folder, programs 5-7
//
// Values are cp1252 and trimmed. A missing file or name keeps the default:
// no site (nothing is requested), "Kovra", "KOVRAATUALIZACAO", no program 6
// row, and the folders "qvc" and "duvozizi" under the workstation's data
// folder (ClientDataFolder).

#include <filesystem>
#include <string>

namespace kovra {

struct WebSiteSettings {
    std::string SiteAddress;
    std::string KovraName = "Kovra";
    std::string KovraMarker = "KOVRAATUALIZACAO";
    std::string QuadrelCode;
    std::string QuadrelMarker;
    std::string UpdateFolder;
    std::string UpdateFolderHigh;
};

// The installation file of this environment; empty when no folder is known.
std::filesystem::path InstallationSettingsFile();

// Reads the file over the defaults; a missing file gives the defaults.
WebSiteSettings ReadWebSiteSettings(const std::filesystem::path& file);
WebSiteSettings ReadWebSiteSettings();

}  // namespace kovra

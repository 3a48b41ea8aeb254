#pragma once

// What Renovel may do with the folder it is to update. A folder a package
// manager installed is updated with the package, never by Renovel, which
// would leave the package's records describing files that are no longer
// there; a folder the user cannot write fails half-way through extraction,
// so it is refused before anything is downloaded. A run that would install
// the very package installed last time has nothing to do.
//
// Thread rules: any thread; the functions read and write only the files
// named.

#include <filesystem>
#include <string>

namespace kovra::updater {

// The dpkg package whose file list (PACKAGE.list in packageLists, one path a
// line) names the folder; empty when none does.
std::string OwningPackage(const std::filesystem::path& folder,
                          const std::filesystem::path& packageLists);

// The refusal to show (cp1252) for a folder Renovel must not update: owned
// by a package, or not writable by this user; empty when it may go on.
std::string FolderRefusal(const std::filesystem::path& folder,
                          const std::filesystem::path& packageLists);

// The package Renovel installed last in the folder for the program code, as
// the update page named it (file name, date, checksum).
struct InstalledPackage {
    std::string Name;
    std::string Date;
    std::string Sha256;
    bool operator==(const InstalledPackage&) const = default;
};

// The record kept in the folder, ".renovel-" + code; empty when none.
InstalledPackage ReadInstalled(const std::filesystem::path& folder, const std::string& code);
bool WriteInstalled(const std::filesystem::path& folder, const std::string& code,
                    const InstalledPackage& package);

}  // namespace kovra::updater

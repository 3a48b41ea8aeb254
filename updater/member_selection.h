#pragma once

// Which members of a package the updater extracts: all, except that when the
// destination is the updater's own folder it never writes the two unzip
// library files ("DZIP32.DLL", "DUNZIP32.DLL") nor the updater itself.
// Folders and names are compared upper-cased and trimmed (cp1252).

#include <string>
#include <string_view>

namespace kovra::updater {

struct OwnProgram {
    std::string Folder;    // upper-cased, without a trailing "/"
    std::string FileName;  // upper-cased
};

// From the running program's own file (a local path).
OwnProgram OwnProgramOf(const std::string& ownFile);

// targetFolder: the destination, cp1252, without a trailing "/".
bool IsMemberIncluded(std::string_view memberFileName, std::string_view targetFolder,
                      const OwnProgram& own);

// The destination folder as the extraction writes to it: trailing separators
// dropped ("/opt/qvc/" gives "/opt/qvc").
std::string TargetFolder(std::string_view destino);

}  // namespace kovra::updater

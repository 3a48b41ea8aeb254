#pragma once

// Starting the updated program so that it creates its own shortcut: the file
// in the destination folder, that folder as its working folder, the given
// arguments, without a shell, not waited for.

#include <string>
#include <vector>

namespace kovra::updater {

// 0 when started, else the system's error number.
int StartInFolder(const std::string& folder, const std::string& file,
                  const std::vector<std::string>& arguments);

// The program of a code in a folder: code + ".exe" when the folder holds it,
// else the code alone (the Linux builds).
std::string UpdatedProgramFile(const std::string& folder, const std::string& code);

// Why the program could not be started, as the updater words it (cp1252).
std::string StartFailureReason(int error);

}  // namespace kovra::updater

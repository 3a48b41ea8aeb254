// Finding and starting another program of the system: never through a shell,
// never from the current folder by accident.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// The running program's own file, or empty when the system does not say.
std::string OwnProgramFile();

// The program `name` beside `ownFolder` (the installed pair) when it is an
// executable file there; else the first executable `name` in the absolute
// folders of `searchPath` (a PATH value; empty and relative entries, which
// would mean the current folder, are skipped); else empty.
std::string FindProgram(const std::string& ownFolder, std::string_view name,
                        std::string_view searchPath);

// Starts the program with the arguments in a session of its own and does not
// wait for it. False when it could not be started.
bool StartProgram(const std::string& file, const std::vector<std::string>& arguments);

}  // namespace kovra

// The resident memory of a running process, read from /proc (Linux).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace kovra::testing_support {

// Zero when it cannot be read.
inline std::size_t ResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

}  // namespace kovra::testing_support

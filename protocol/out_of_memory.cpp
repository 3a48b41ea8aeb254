#include "protocol/out_of_memory.h"

#include <cstdio>

#include "foundation/program_info.h"

namespace kovra {

std::string OutOfMemoryMessage() {
    return std::string(kOutOfMemoryText) + HeapReport();
}

void ReportOutOfMemory() {
    // TODO(ports): show it as an error through the message port once that port exists.
    const std::string text = OutOfMemoryMessage();
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace kovra

/*
 * Appends the current heap report to the fixed text and shows it as an error.
 */
#include "protocol/out_of_memory.h"

#include "foundation/message_port.h"
#include "foundation/program_info.h"

namespace kovra {

std::string OutOfMemoryMessage() {
    return std::string(kOutOfMemoryText) + HeapReport();
}

void ReportOutOfMemory() {
    ShowError(OutOfMemoryMessage());
}

}  // namespace kovra

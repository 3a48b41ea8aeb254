#include "cli/output.h"

#include "cli/cli_message_port.h"

namespace kovra::cli {

void Output::Line(std::string_view cp1252) {
    if (!json_) out_ << TerminalLines(cp1252) << '\n';
}

void Output::Finish() {
    if (!json_ || finished_) return;
    finished_ = true;
    out_ << writer_.Text() << '\n';
}

}  // namespace kovra::cli

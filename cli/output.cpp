/*
 * Holds a command's results back until Finish writes the chosen form.
 */
#include "cli/output.h"

#include "cli/cli_message_port.h"

namespace kovra::cli {

void Output::Line(std::string_view cp1252) {
    if (!json_) lines_ += TerminalLines(cp1252) + '\n';
}

void Output::Finish() {
    if (finished_) return;
    finished_ = true;
    if (!json_) {
        out_ << lines_;
        return;
    }
    std::string text = writer_.Text();
    // {} becomes {"ok":true}, without a comma; a top-level array is left unchanged.
    if (text.starts_with('{')) text.insert(1, text.size() > 2 ? "\"ok\":true," : "\"ok\":true");
    out_ << text << '\n';
}

}  // namespace kovra::cli

/*
 * Puts the system's messages and questions on the error stream and keeps their texts as received.
 * Show, Ask and AskWithCare all end in Print, which stores the cp1252 text before writing the
 * converted copy. Both kinds of question share one answer, fixed at construction.
 */
#include "cli/cli_message_port.h"

#include "cli/terminal_text.h"

namespace kovra::cli {

std::string TerminalLines(std::string_view cp1252) {
    return PrintableText(MessageLines(cp1252));
}

std::string MessageLines(std::string_view cp1252) {
    std::string lines;
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const char c = cp1252[i];
        if (c == '\r') {
            // Steps over the line feed of a pair, so "\r\n" gives one break instead of two.
            if (i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
            lines += '\n';
        } else {
            lines += c;
        }
    }
    // Testing for '\n' is enough, as the loop left no '\r': "a\r\n\r" is "a\n\n" here and ends as
    // "a".
    while (!lines.empty() && lines.back() == '\n')
        lines.pop_back();
    return lines;
}

void CliMessagePort::Print(std::string_view text) {
    texts_.emplace_back(text);
    err_ << TerminalLines(text) << '\n';
}

void CliMessagePort::Show(char kind, std::string_view text, bool, int, int) {
    if (kind != 'I' && kind != 'W' && kind != 'C') showedError_ = true;
    Print(text);
}

bool CliMessagePort::Answer(std::string_view text) {
    Print(text);
    err_ << (answerYes_ ? "-> sim (--yes)" : "-> n\xC3\xA3o (sem --yes)") << '\n';
    return answerYes_;
}

bool CliMessagePort::Ask(char, std::string_view text, bool, int, int) {
    return Answer(text);
}

bool CliMessagePort::AskWithCare(char, std::string_view text, bool, int, int, bool) {
    return Answer(text);
}

}  // namespace kovra::cli

/*
 * Joins arguments into one text and scans such a text back into arguments in a single pass. The
 * scan skips blanks, then gathers one argument while it tracks whether it is inside quotes.
 * Malformed text is not an error: an unclosed quote takes the rest of the text.
 */
#include "launcher/command_line.h"

namespace kovra {

std::string LauncherArgumentText(const std::vector<std::string>& arguments) {
    std::string text = "-OPEN";
    for (const std::string& argument : arguments) {
        if (!argument.empty()) {
            text += ' ';
            text += argument;
        }
    }
    return text;
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        if (i >= text.size()) {
            return arguments;
        }
        std::string argument;
        bool quoted = false;
        while (i < text.size() && (quoted || !IsBlank(text[i]))) {
            // The run is counted first because its meaning depends on what follows: three
            // backslashes and a quote give one backslash and a literal quote.
            std::size_t backslashes = 0;
            while (i < text.size() && text[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    argument += '"';
                    // Steps over the first quote of the pair; the shared step below takes the
                    // second.
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument.append(backslashes, '\\');
                // A blank after backslashes outside quotes is left for the outer loop, where it
                // ends the argument.
                if (i < text.size() && (quoted || !IsBlank(text[i]))) {
                    argument += text[i];
                    ++i;
                }
            }
        }
        arguments.push_back(std::move(argument));
    }
}

}  // namespace kovra

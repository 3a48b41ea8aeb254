#include "cli/terminal_text.h"

#include "foundation/code_page.h"

namespace kovra::cli {

std::string TerminalText(std::string_view cp1252) {
    return Utf8Text(cp1252);
}

std::string WireText(std::string_view utf8) {
    return Cp1252Text(utf8);
}

}  // namespace kovra::cli

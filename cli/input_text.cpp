/*
 * Turns typed or read text into what a command stores, or into nothing once an error has been
 * shown. The three field functions run a field check and pass its result through Checked, while
 * PostText gathers the raw UTF-8 and applies no field check.
 */
#include "cli/input_text.h"

#include <iostream>
#include <iterator>

#include "cli/local_files.h"
#include "cli/terminal_text.h"
#include "foundation/message_port.h"

namespace kovra::cli {

namespace {

std::optional<std::string> Checked(const FieldCheck& check) {
    if (check.Passed()) return check.Text;
    ShowError(check.Message);
    return std::nullopt;
}

// Drops one break at most, the \n before the \r: "a\r\n" gives "a", while "a\n\n" keeps its first
// \n.
std::string WithoutFinalBreak(std::string text) {
    if (text.ends_with('\n')) text.pop_back();
    if (text.ends_with('\r')) text.pop_back();
    return text;
}

}  // namespace

std::optional<std::string> LineText(const TextField& field, std::string_view utf8) {
    return Checked(CheckLineField(field, utf8));
}

std::optional<std::string> MessageText(const TextField& field, std::string_view utf8) {
    return Checked(CheckTextField(field, utf8));
}

std::optional<std::string> StoredFileName(const TextField& field, std::string_view utf8) {
    const FieldCheck check = StorableFileName(field, utf8);
    // The notice comes before Checked, so a changed name is told ahead of any refusal.
    if (const std::string notice = StoredNameNotice(field, check); !notice.empty()) {
        ShowInformation(notice);
    }
    return Checked(check);
}

std::optional<std::string> PostText(const Arguments& args) {
    const std::string source = args.TextFile.value_or(args.Words.size() > 2 ? args.Words[2] : "");
    // A typed text is returned as it is, a final break included; "-" means standard input whether
    // it came as the word or as the file.
    if (!args.TextFile && source != "-") return source;
    if (source == "-") {
        return WithoutFinalBreak(std::string(std::istreambuf_iterator<char>(std::cin),
                                             std::istreambuf_iterator<char>()));
    }
    std::optional<std::string> bytes = ReadLocalFile(source);
    if (!bytes) {
        ShowError("kovra-cli: cannot read the text file " + WireText(source) + ".");
        return std::nullopt;
    }
    return WithoutFinalBreak(std::move(*bytes));
}

}  // namespace kovra::cli

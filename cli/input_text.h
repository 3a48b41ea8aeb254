#pragma once
// The texts a command stores, as typed or read from a file: each is checked
// against the field it goes into (foundation/field_checks.h) before anything
// is sent, so nothing is changed on the way in. A refused text is told
// through the message port with the field's own message.

#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "foundation/field_checks.h"

namespace kovra::cli {

// The cp1252 text for a one-line field; none after the message.
std::optional<std::string> LineText(const TextField& field, std::string_view utf8);
// The cp1252 text for a message text field; none after the message.
std::optional<std::string> MessageText(const TextField& field, std::string_view utf8);
// The cp1252 file name to store; a name that had to change is told on the
// port as information, with the name stored.
std::optional<std::string> StoredFileName(const TextField& field, std::string_view utf8);

// post's text as UTF-8: the TEXT word, or the whole of --text-file FILE or
// of standard input (TEXT or FILE "-"), one final line break of a file
// dropped. None after the message when the file cannot be read.
std::optional<std::string> PostText(const Arguments& args);

}  // namespace kovra::cli

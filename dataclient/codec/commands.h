// The command set, described once as data: number, name, parameter lines in
// order with their kinds and boolean forms, error prefix, reply layout and
// minimum size, and whether this system issues the command. The request
// builders, the client's reply checks, the data server's dispatcher and the
// tests all read this table.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "dataclient/codec/envelope.h"

namespace kovra {

enum class ParamKind {
    Text,     // any value without CR or LF
    Integer,  // decimal, optional minus sign
    Boolean,  // one of the two words of the parameter's form
    Empty,    // the line is sent with an empty value; the value is not read
};

enum class ParamPresence {
    Required,
    Optional,  // sent only when the caller has a value
    Repeated,  // zero or more lines of this name (one per handle or table)
};

struct ParamSpec {
    std::string_view Name;
    ParamKind Kind = ParamKind::Text;
    BooleanForm Form = BooleanForm::SimNao;
    ParamPresence Presence = ParamPresence::Required;
};

enum class ReplyLayout {
    None,            // the reply data is not read
    Authentication,  // 61
    Text,            // 63, 64
    FileDateTime,    // 81: exactly a double
    FilePosition,    // 10, 11, 58
    FirstByte,       // 39, 55, 56
    IndividualFile,  // 69 to 80
    RecordBlock,     // 88 to 120
    Login,           // kLoginCommand: byte 0 nonzero when accepted, then the user record
};

// The login of an office user on our own data server (its setting
// CHECK_ACCESS): "SDUSUARIO" = the number as typed, "SDSENHA" = the password.
// The reply's message holds the validation's lines (empty when accepted);
// when accepted the data is a nonzero byte followed by the user's record
// with his profile's rights and the password bytes blank.
inline constexpr int kLoginCommand = 200;

enum class PrefixStyle {
    Fixed,       // the command's own fixed text
    NameHandle,  // name " (Handle " h ")" CR CR
    NamePath,    // name " (" path ")" CR CR
    NameOnly,    // name CR
};

struct CommandSpec {
    int Number = 0;
    std::string_view Name;
    std::span<const ParamSpec> Params;
    ReplyLayout Reply = ReplyLayout::None;
    std::size_t MinReplySize = 0;
    bool ExactReplySize = false;
    PrefixStyle Prefix = PrefixStyle::NameOnly;
    std::string_view FixedPrefix;
    bool Issued = true;
    bool CarriesData = false;  // the request's data part is used (file writes)
};

std::span<const CommandSpec> AllCommands();

// nullptr for a number that has no command (94, or anything outside the set).
const CommandSpec* FindCommand(int number);

// The prefix put before a failure's text; `subject` is the handle or the path
// for the styles that name one.
std::string ErrorPrefix(const CommandSpec& command, std::string_view subject = {});

// For the server: the name of the first required line that is missing, or of
// a line whose value its kind cannot read; empty when the request is sound.
std::string FindBadParameter(const CommandSpec& command, const RequestEnvelope& request);

// True when a reply data length passes the command's size rule.
bool ReplySizeAcceptable(const CommandSpec& command, std::size_t size);

}  // namespace kovra

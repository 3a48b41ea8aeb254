/*
 * Holds the commands of the data protocol as one constant table and answers questions from it.
 * Parameter arrays list the lines a command takes, small builders fill in what a family of
 * commands shares, and kCommands joins the two. FindCommand reaches an entry by number through an
 * index built on first use; the other functions take that entry to word an error prefix or to
 * check a request's parameters or a reply's size. Nothing here changes after it is built, so the
 * pointers and spans handed out stay valid.
 */
#include "dataclient/codec/commands.h"

#include <algorithm>

#include "dataclient/codec/wire_numbers.h"

namespace kovra {

namespace {

using K = ParamKind;
using F = BooleanForm;
using P = ParamPresence;

constexpr ParamSpec Text(std::string_view name) {
    return {name, K::Text};
}
constexpr ParamSpec Int(std::string_view name) {
    return {name, K::Integer};
}
constexpr ParamSpec Empty(std::string_view name) {
    return {name, K::Empty};
}
// SimNao and SN describe the same kind of value in two written forms. The form is part of the
// check, so a value in the other form is refused.
constexpr ParamSpec SimNao(std::string_view name) {
    return {name, K::Boolean, F::SimNao};
}
constexpr ParamSpec SN(std::string_view name) {
    return {name, K::Boolean, F::SN};
}
// Takes the description by value and returns the changed copy, so it can wrap any of the builders
// above.
constexpr ParamSpec Optional(ParamSpec spec) {
    spec.Presence = P::Optional;
    return spec;
}
constexpr ParamSpec Repeated(ParamSpec spec) {
    spec.Presence = P::Repeated;
    return spec;
}

// Record-block commands name their table in the "HANDLE" line.
constexpr ParamSpec kTable = Text("HANDLE");

// A number in an array's name is a command that uses it, though others may share it: p10 serves 10
// and 11, p90 serves 90 and 104. The commands refer to these arrays through spans, so they must
// live as long as the table.
constexpr ParamSpec p61[] = {Text("SDSAP")};
// Repeated lines may also be absent: FindBadParameter insists on required ones alone, so a request
// without any BDID passes.
constexpr ParamSpec p63[] = {Repeated(Text("BDID"))};
constexpr ParamSpec pHandles[] = {Repeated(Int("BDHANDLE"))};
constexpr ParamSpec p81[] = {Int("BDHANDLE")};
constexpr ParamSpec p10[] = {Int("BDHANDLE"), Int("SDNROREGPROCESSAR")};
constexpr ParamSpec p58[] = {Int("BDHANDLE"), Text("SDINDICEID"), Text("SDSTRING")};
constexpr ParamSpec pPath[] = {Text("SDSTRING")};
constexpr ParamSpec pFile[] = {Int("HANDLE")};
constexpr ParamSpec pFileInt[] = {Int("HANDLE"), Int("SDINTEGER")};
constexpr ParamSpec pTableOnly[] = {kTable};
constexpr ParamSpec pTableInt[] = {kTable, Int("SDINTEGER")};
// The form goes with the command, not with the parameter's name: SDBOOLEAN is SN here and SimNao
// in p90.
constexpr ParamSpec p88[] = {kTable,
                             SN("SDBOOLEAN"),
                             SimNao("SDBOOLEAN1"),
                             SimNao("SDBOOLEAN2"),
                             SimNao("SDBOOLEAN3"),
                             Int("SDINTEGER1"),
                             Optional(Text("BDNOMEARQUIVO"))};
// Parameters are matched by name, so the order here just decides which bad one is reported first.
constexpr ParamSpec p90[] = {
    kTable,           SimNao("SDBOOLEAN"),       SimNao("SDBOOLEAN2"),     SimNao("SDBOOLEAN1"),
    SN("SDBOOLEAN3"), Optional(Text("SDCHAVE")), Optional(Text("SDDADOS"))};
constexpr ParamSpec p91[] = {kTable,          Int("SDINTEGER"), Int("SDID"),
                             Text("SDCHAVE"), Text("SDDADOS"),  SN("SDBOOLEAN")};
// An Empty parameter must be present, but its value is not examined.
constexpr ParamSpec pTableIntEmpty[] = {kTable, Int("SDINTEGER"), Empty("SDBOOLEAN")};
constexpr ParamSpec p93[] = {kTable, Int("SDINTEGER"), SN("SDBOOLEAN")};
// SDBOOLEAN is plain text here, so any value is accepted, unlike in p93.
constexpr ParamSpec p95[] = {kTable, Int("SDINTEGER"), Int("SDID"), Text("SDBOOLEAN")};
constexpr ParamSpec p96[] = {kTable, Int("SDINTEGER"), Text("SDBOOLEAN")};
constexpr ParamSpec p97[] = {kTable, Int("SDID")};
constexpr ParamSpec pKeyPrefix[] = {kTable, Text("SDCHAVE"), SimNao("SDBOOLEAN")};
constexpr ParamSpec p103[] = {kTable,           Text("SDBOOLEAN"),  Text("SDCHAVE"),
                              Text("SDDADOS"),  Text("SDBOOLEAN1"), Text("SDCHAVE1"),
                              Text("SDDADOS1"), Text("SDBOOLEAN2")};
constexpr ParamSpec p105[] = {kTable, Int("SDINTEGER"), Int("SDID")};
constexpr ParamSpec p109[] = {kTable, SN("SDBOOLEAN")};
constexpr ParamSpec p110[] = {kTable, Int("SDINTEGER"), Text("SDCHAVE"), Text("SDBOOLEAN")};
constexpr ParamSpec pTableTextId[] = {kTable, Text("SDID")};
constexpr ParamSpec p113[] = {kTable, Text("SDCHAVE")};
// Our own server's login of an office user (not part of the older servers' set).
constexpr ParamSpec pLogin[] = {Text("SDUSUARIO"), Text("SDSENHA")};
constexpr ParamSpec p115[] = {kTable, Int("SDINTEGER"), Int("SDID"), Int("SDID1"), Text("SDCHAVE")};

// The texts are cp1252 bytes, and the two carriage returns at the end set the prefix apart from
// the message.
constexpr std::string_view kAuthPrefix = "Autentica\xE7\xE3o\r\r";
constexpr std::string_view kCreatePrefix = "Cria\xE7\xE3o de Handles para Base de Dados\r\r";
// Serves both open (64) and close (65).
constexpr std::string_view kOpenPrefix = "Abertura de Base de Dados\r\r";
constexpr std::string_view kLoginPrefix = "Login\r\r";

// The builders fill CommandSpec by position. The last two values are both bool, as is the
// exact-size flag, so a swapped pair would still compile.
constexpr CommandSpec Fixed(int number, std::string_view name, std::span<const ParamSpec> params,
                            ReplyLayout reply, std::size_t min, std::string_view prefix) {
    return {number, name, params, reply, min, false, PrefixStyle::Fixed, prefix, true, false};
}
// With exact left false, min is a lower bound; command 81 passes true and so accepts 8 bytes and
// no other size.
constexpr CommandSpec Handle(int number, std::string_view name, std::span<const ParamSpec> params,
                             ReplyLayout reply, std::size_t min, bool exact = false) {
    return {number, name, params, reply, min, exact, PrefixStyle::NameHandle, {}, true, false};
}
constexpr CommandSpec PathCommand(int number, std::string_view name) {
    return {number, name, pPath, ReplyLayout::FirstByte, 1, false, PrefixStyle::NamePath,
            {},     true, false};
}
// The data flag is set for AIWrite (78) alone; the other file commands leave it false.
constexpr CommandSpec FileCommand(int number, std::string_view name,
                                  std::span<const ParamSpec> params, bool issued,
                                  bool data = false) {
    return {number, name,   params, ReplyLayout::IndividualFile, 18, false, PrefixStyle::NameOnly,
            {},     issued, data};
}
// These commands share one reply layout and its minimum of 282 bytes, so the rows differ in
// number, name, parameters and the issued flag.
constexpr CommandSpec Block(int number, std::string_view name, std::span<const ParamSpec> params,
                            bool issued = true) {
    return {number, name,   params, ReplyLayout::RecordBlock, 282, false, PrefixStyle::NameOnly,
            {},     issued, false};
}

// Numbers must be unique and lie between 0 and kLoginCommand, since CommandIndex uses them as
// array positions: a duplicate would hide the earlier row and a larger one would be written past
// the end. Names need not be unique, as 71 and 72 show.
constexpr CommandSpec kCommands[] = {
    Fixed(61, "authenticate", p61, ReplyLayout::Authentication, 7, kAuthPrefix),
    Fixed(63, "create handles", p63, ReplyLayout::Text, 6, kCreatePrefix),
    Fixed(64, "open", pHandles, ReplyLayout::Text, 6, kOpenPrefix),
    Fixed(65, "close", pHandles, ReplyLayout::None, 0, kOpenPrefix),
    Handle(81, "DataFileDateTime", p81, ReplyLayout::FileDateTime, 8, true),
    Handle(10, "Seek", p10, ReplyLayout::FilePosition, 22),
    Handle(11, "Read", p10, ReplyLayout::FilePosition, 22),
    Handle(58, "BDParaLista", p58, ReplyLayout::FilePosition, 22),
    PathCommand(39, "CriaDir"),
    PathCommand(55, "FileDelete"),
    PathCommand(56, "FileExists"),
    FileCommand(69, "AIOpen", pPath, true),
    FileCommand(70, "AIOpenSingle", pPath, false),
    FileCommand(71, "AICreateSingle", pPath, false),
    FileCommand(72, "AICreateSingle", pPath, true),
    FileCommand(73, "AIClose", pFile, true),
    FileCommand(74, "AISize", pFile, false),
    FileCommand(75, "AIPos", pFile, false),
    FileCommand(76, "AISeek", pFileInt, false),
    FileCommand(77, "AIRead", pFileInt, true),
    FileCommand(78, "AIWrite", pFile, true, true),
    FileCommand(80, "AITruncate", pFile, true),
    Block(88, "BCUserEnter", p88),
    Block(89, "BCUserLeave", pTableInt),
    Block(90, "BCHandleNew", p90),
    Block(91, "BCHandleWrite", p91),
    Block(92, "BCHandleRead", pTableIntEmpty),
    Block(93, "BCHandleDelet", p93),
    Block(95, "BCHandleToNewID", p95, false),
    Block(96, "BCHandleKeyToSetID", p96, false),
    Block(97, "BCIdRead", p97),
    Block(98, "BCKeyRead", pKeyPrefix),
    Block(99, "BCIndexRead", pTableIntEmpty),
    Block(100, "BCGetInfo", pTableOnly),
    Block(101, "BCSaveToFile", pTableOnly, false),
    Block(102, "BCLoadFromFile", pTableOnly),
    Block(103, "BCKeysDelet", p103, false),
    Block(104, "BCHandleAppend", p90),
    Block(105, "BCIndexReadBlock", p105),
    Block(106, "BCZap", pTableOnly, false),
    Block(107, "BCLock", pTableInt, false),
    Block(108, "BCUnlock", pTableOnly, false),
    Block(109, "BCSelChaveIndexada", p109),
    Block(110, "BCKeyReadNext", p110, false),
    Block(111, "BCSetBlockFatherID", pTableTextId),
    Block(112, "BCSetBlockFatherRecID", pTableTextId, false),
    Block(113, "BCSetBlockFatherRecKey", p113),
    Block(114, "BCBlockSonReadInfo", pTableIntEmpty),
    Block(115, "BCGeraEvento", p115),
    Block(116, "BCFlushEventos", pTableInt),
    Block(117, "BCKeyCount", pKeyPrefix),
    Block(118, "BCThreadsCount", pTableOnly),
    Block(119, "BCDeleteFile", pTableInt, false),
    Block(120, "BCFileName", pTableInt),
    Fixed(kLoginCommand, "KovraLogin", pLogin, ReplyLayout::Login, 1, kLoginPrefix),
};

// Direct index by number; commands go up to the login's.
struct CommandIndex {
    // Starts out all null, so numbers without a command, such as 79 and 94, are found as null.
    const CommandSpec* slots[kLoginCommand + 1] = {};
    CommandIndex() {
        for (const auto& command : kCommands)
            slots[command.Number] = &command;
    }
};

// Checks the written form of a value and converts nothing for the caller.
bool ValueFitsKind(const ParamSpec& spec, std::string_view value) {
    switch (spec.Kind) {
        case ParamKind::Integer: {
            // The sign is set aside before counting, so "-2147483648" is checked as ten digits,
            // the most a 32-bit number needs.
            auto digits = value.starts_with('-') ? value.substr(1) : value;
            return digits.size() <= 10 && wire::ReadDigits(digits).has_value();
        }
        case ParamKind::Boolean:
            // The comparison is exact, so different letter case or added blanks make the value
            // bad.
            return value == BooleanText(true, spec.Form) || value == BooleanText(false, spec.Form);
        case ParamKind::Text:
        case ParamKind::Empty:
            return true;
    }
    return true;
}

}  // namespace

// The entries come in table order, which is not the order of their numbers: 81 stands before 10.
std::span<const CommandSpec> AllCommands() {
    return kCommands;
}

const CommandSpec* FindCommand(int number) {
    // Built once, on the first call; C++ makes that safe even when several threads arrive
    // together.
    static const CommandIndex index;
    // Tested before the array is touched, so a number taken from a request can be passed in
    // directly. The caller must be ready for null.
    if (number < 0 || number > kLoginCommand) return nullptr;
    return index.slots[number];
}

// The subject is the handle or path the command worked on: 10 with "7" gives "Seek (Handle 7)" and
// 55 with "a.txt" gives "FileDelete (a.txt)", each followed by two carriage returns. The Fixed and
// NameOnly styles ignore it, and NameOnly ends in a single carriage return.
std::string ErrorPrefix(const CommandSpec& command, std::string_view subject) {
    std::string prefix;
    switch (command.Prefix) {
        case PrefixStyle::Fixed:
            return std::string(command.FixedPrefix);
        case PrefixStyle::NameHandle:
            prefix.append(command.Name).append(" (Handle ").append(subject).append(")\r\r");
            return prefix;
        case PrefixStyle::NamePath:
            prefix.append(command.Name).append(" (").append(subject).append(")\r\r");
            return prefix;
        case PrefixStyle::NameOnly:
            return std::string(command.Name) + "\r";
    }
    return prefix;
}

// Answers the name of the first parameter that is missing or has a bad value, without telling
// which of the two, and an empty text when the request is acceptable. Lines whose name the command
// does not know are ignored.
std::string FindBadParameter(const CommandSpec& command, const RequestEnvelope& request) {
    for (const auto& spec : command.Params) {
        bool seen = false;
        for (const auto& [name, value] : request.Params) {
            if (name != spec.Name) continue;
            if (!ValueFitsKind(spec, value)) return std::string(spec.Name);
            seen = true;
            // For a parameter that is not repeated, the first line with its name decides and later
            // ones are not looked at. Repeated ones have every line checked.
            if (spec.Presence != ParamPresence::Repeated) break;
        }
        if (!seen && spec.Presence == ParamPresence::Required) return std::string(spec.Name);
    }
    return {};
}

bool ReplySizeAcceptable(const CommandSpec& command, std::size_t size) {
    // For example, 81 accepts exactly 8 bytes, while 10 accepts 22 or more because file data may
    // follow the fixed part.
    return command.ExactReplySize ? size == command.MinReplySize : size >= command.MinReplySize;
}

}  // namespace kovra

/*
 * Builds request envelopes by pairing the values of a call with the parameter lines that the
 * command table lists for that command. The named builders hold little more than a command number
 * and the order of the values; most hand both to Build, which walks the table entry and lets
 * AddLine check and write each value. Commands whose single line repeats go through Repeat
 * instead. A disagreement between a call and the table ends in std::logic_error, so a change to
 * the table's line order or kinds must be matched here. Nothing is sent or encoded at this stage.
 */
#include "dataclient/codec/request_builders.h"

#include <stdexcept>

namespace kovra::requests {

namespace {

// Drops bytes of value 32 or less from both ends, so tabs, line breaks and zero bytes go as well
// as spaces. The casts matter: where char is signed, a byte such as 0xE3 would compare as negative
// and be cut off as a blank. The result is a view into the caller's text, not a copy.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// Turns the null that FindCommand gives for an unknown number, such as 94, into an exception, so
// the builders can use the reference without a check of their own.
const CommandSpec& SpecOf(int command) {
    const auto* spec = FindCommand(command);
    if (!spec) throw std::logic_error("no such command: " + std::to_string(command));
    return *spec;
}

// Writes one value under the name the table gives, or nothing when an optional value is absent.
void AddLine(RequestEnvelope& request, const ParamSpec& spec, const Arg& arg) {
    using T = Arg::Type;
    // Has to come before the kind check, because Absent matches no kind and an omitted optional
    // value would be refused there.
    if (arg.Kind == T::Absent) {
        if (spec.Presence != ParamPresence::Optional) {
            throw std::logic_error("missing value for " + std::string(spec.Name));
        }
        return;
    }
    // Values are not converted between kinds: the integer 1 given for a boolean line throws
    // instead of being sent as true.
    bool matches = (spec.Kind == ParamKind::Text && arg.Kind == T::Text) ||
                   (spec.Kind == ParamKind::Integer && arg.Kind == T::Integer) ||
                   (spec.Kind == ParamKind::Boolean && arg.Kind == T::Boolean);
    if (!matches) throw std::logic_error("wrong kind of value for " + std::string(spec.Name));
    switch (spec.Kind) {
        case ParamKind::Text:
            request.AddText(spec.Name, arg.TextValue);
            break;
        case ParamKind::Integer:
            request.AddInt(spec.Name, arg.IntValue);
            break;
        case ParamKind::Boolean:
            // The table picks the spelling of a boolean per line: the same true goes out as "S" on
            // one line and as "SIM" on another.
            request.AddBool(spec.Name, arg.BoolValue, spec.Form);
            break;
        case ParamKind::Empty:
            break;
    }
}

// The only parameter of the repeated commands (63, 64, 65).
RequestEnvelope Repeat(int command, const std::vector<std::string>& values) {
    // Takes the line name from the first table entry, so the command must have at least one
    // parameter line there.
    const auto& spec = SpecOf(command);
    RequestEnvelope request;
    request.Command = command;
    // The values keep their order and share one name: handles 3 and 9 become BDHANDLE=3 and
    // BDHANDLE=9. An empty list gives a request without lines.
    for (const auto& value : values)
        request.AddText(spec.Params.front().Name, value);
    return request;
}

// Repeat writes text without looking at the kind in the table, so the numbers are turned into
// decimal text beforehand.
std::vector<std::string> HandleTexts(std::span<const int> handles) {
    std::vector<std::string> texts;
    for (int handle : handles)
        texts.push_back(std::to_string(handle));
    return texts;
}

// Suits optional lines only: the absent value leaves the line out, whereas an empty text would
// send the name with nothing after it. On a required line AddLine would throw. The Arg keeps a
// view, so the text must outlive the call to Build.
Arg WhenNotEmpty(std::string_view text) {
    return text.empty() ? Arg{} : Arg{text};
}

}  // namespace

// A single cursor moves through the values while the loop moves through the table's lines, so
// position alone decides which value lands on which line.
RequestEnvelope Build(int command, std::initializer_list<Arg> args) {
    const auto& spec = SpecOf(command);
    RequestEnvelope request;
    request.Command = command;
    request.Params.reserve(spec.Params.size());
    auto next = args.begin();
    for (const auto& param : spec.Params) {
        // A repeated line has no fixed count, so the cursor could not tell how many values belong
        // to it.
        if (param.Presence == ParamPresence::Repeated) {
            throw std::logic_error("repeated lines have their own builder");
        }
        // Such a line is sent with its name and no value, and takes nothing from the arguments.
        // Command 92 thus gets three lines out of two values: the table, the handle and an empty
        // SDBOOLEAN.
        if (param.Kind == ParamKind::Empty) {
            request.AddText(param.Name, "");
            continue;
        }
        // Optional lines need their Arg too, even an absent one; otherwise the values after it
        // would slide onto the wrong lines.
        if (next == args.end())
            throw std::logic_error("too few values for " + std::string(spec.Name));
        AddLine(request, param, *next++);
    }
    // Without this check a surplus value would be dropped silently and the mismatch with the table
    // would go unnoticed.
    if (next != args.end()) throw std::logic_error("too many values for " + std::string(spec.Name));
    return request;
}

RequestEnvelope Authenticate(std::string_view accessToken) {
    return Build(61, {accessToken});
}

// Each pair becomes one line of the form table,slot: {"USUARIOS", 2} is sent as BDID=USUARIOS,2.
RequestEnvelope CreateHandles(const std::vector<std::pair<std::string, int>>& tablesAndSlots) {
    std::vector<std::string> values;
    for (const auto& [table, slot] : tablesAndSlots) {
        values.push_back(table + "," + std::to_string(slot));
    }
    return Repeat(63, values);
}

RequestEnvelope OpenHandles(std::span<const int> handles) {
    return Repeat(64, HandleTexts(handles));
}
RequestEnvelope CloseHandles(std::span<const int> handles) {
    return Repeat(65, HandleTexts(handles));
}
RequestEnvelope DataFileDateTime(int handle) {
    return Build(81, {handle});
}
// Both values are integers, so the kind check in Build cannot notice them swapped; the handle has
// to stay first. The same holds for Read.
RequestEnvelope Seek(int handle, int position) {
    return Build(10, {handle, position});
}
RequestEnvelope Read(int handle, int recordsWanted) {
    return Build(11, {handle, recordsWanted});
}
RequestEnvelope BDParaLista(int handle, std::string_view indexName, std::string_view key) {
    return Build(58, {handle, indexName, key});
}

// The number is passed as text because its line is a text line; an int would be refused.
RequestEnvelope KovraLogin(std::string_view number, std::string_view password) {
    return Build(kLoginCommand, {number, password});
}

// The path goes out exactly as given, surrounding blanks included, as it does in FileDelete and
// FileExists.
RequestEnvelope CriaDir(std::string_view path) {
    return Build(39, {path});
}
RequestEnvelope FileDelete(std::string_view path) {
    return Build(55, {path});
}
RequestEnvelope FileExists(std::string_view path) {
    return Build(56, {path});
}
RequestEnvelope AIOpen(std::string_view path) {
    return Build(69, {TrimBlanks(path)});
}
RequestEnvelope AIOpenSingle(std::string_view path) {
    return Build(70, {TrimBlanks(path)});
}
RequestEnvelope AICreateSingle(std::string_view path, int command) {
    // The caller chooses the number here, so it is checked: 70 also takes a single text line and
    // would pass Build unnoticed.
    if (command != 71 && command != 72) throw std::logic_error("AICreateSingle is 71 or 72");
    return Build(command, {TrimBlanks(path)});
}
RequestEnvelope AIClose(int file) {
    return Build(73, {file});
}
RequestEnvelope AISize(int file) {
    return Build(74, {file});
}
RequestEnvelope AIPos(int file) {
    return Build(75, {file});
}
RequestEnvelope AISeek(int file, int position) {
    return Build(76, {file, position});
}
RequestEnvelope AIRead(int file, int bytesWanted) {
    return Build(77, {file, bytesWanted});
}
// The bytes travel in the data part, not on a parameter line, since a line value cannot hold a
// line break while the data part takes zero bytes and line breaks alike.
RequestEnvelope AIWrite(int file, std::string_view bytes) {
    auto request = Build(78, {file});
    request.Data.assign(bytes);
    return request;
}
RequestEnvelope AITruncate(int file) {
    return Build(80, {file});
}

RequestEnvelope BCUserEnter(std::string_view table, std::string_view fileName, bool flagA,
                            int numberB, bool flagC, bool flagD, bool flagE) {
    // Trimming comes before the empty test, so a name of blanks alone counts as no name and its
    // line is left out.
    auto name = TrimBlanks(fileName);
    // The table's order is flags E, D, C, A and then number B, not the order of the parameters.
    // With A true, B 7, C false, D true and E false, the lines read N, SIM, NAO, SIM, 7. Swapped
    // flags would pass the kind check.
    return Build(88, {table, flagE, flagD, flagC, flagA, numberB, WhenNotEmpty(name)});
}
RequestEnvelope BCUserLeave(std::string_view table, int entryNumber) {
    return Build(89, {table, entryNumber});
}

namespace {
// Splits idMode over two boolean lines: 2 sets the first, 1 sets the second, and another value
// such as 0 leaves both false. The lines run SDBOOLEAN, SDBOOLEAN2, SDBOOLEAN1, SDBOOLEAN3, so the
// suffixes are not in numeric order.
RequestEnvelope NewRecord(int command, std::string_view table, int idMode, bool flag1, bool flag3,
                          std::string_view key, std::string_view data) {
    return Build(command, {table, idMode == 2, idMode == 1, flag1, flag3, WhenNotEmpty(key),
                           WhenNotEmpty(data)});
}
}  // namespace

RequestEnvelope BCHandleNew(std::string_view table, int idMode, bool flag1, bool flag3,
                            std::string_view key, std::string_view data) {
    return NewRecord(90, table, idMode, flag1, flag3, key, data);
}
RequestEnvelope BCHandleAppend(std::string_view table, int idMode, bool flag1, bool flag3,
                               std::string_view key, std::string_view data) {
    return NewRecord(104, table, idMode, flag1, flag3, key, data);
}
// Key and data are sent even when empty, unlike in NewRecord: empty data goes out as an SDDADOS
// line with no value.
RequestEnvelope BCHandleWrite(std::string_view table, int handle, int id, std::string_view key,
                              std::string_view data, bool flag) {
    return Build(91, {table, handle, id, key, data, flag});
}
RequestEnvelope BCHandleRead(std::string_view table, int handle) {
    return Build(92, {table, handle});
}
RequestEnvelope BCHandleDelet(std::string_view table, int handle, bool flag) {
    return Build(93, {table, handle, flag});
}
// The value is free text although its line is named SDBOOLEAN, so a bool would be refused here.
RequestEnvelope BCHandleToNewID(std::string_view table, int handle, int id,
                                std::string_view value) {
    return Build(95, {table, handle, id, value});
}
RequestEnvelope BCHandleKeyToSetID(std::string_view table, int handle, std::string_view value) {
    return Build(96, {table, handle, value});
}
RequestEnvelope BCIdRead(std::string_view table, int id) {
    return Build(97, {table, id});
}
RequestEnvelope BCKeyRead(std::string_view table, std::string_view key, bool prefix) {
    return Build(98, {table, key, prefix});
}
RequestEnvelope BCIndexRead(std::string_view table, int position) {
    return Build(99, {table, position});
}
RequestEnvelope BCGetInfo(std::string_view table) {
    return Build(100, {table});
}
RequestEnvelope BCSaveToFile(std::string_view table) {
    return Build(101, {table});
}
RequestEnvelope BCLoadFromFile(std::string_view table) {
    return Build(102, {table});
}
// The parameters called boolean are text and go out as the caller spells them, without the S/N or
// SIM/NAO conversion. With eight texts in a row, only the order here keeps them on their lines.
RequestEnvelope BCKeysDelet(std::string_view table, std::string_view boolean0,
                            std::string_view key0, std::string_view data0,
                            std::string_view boolean1, std::string_view key1,
                            std::string_view data1, std::string_view boolean2) {
    return Build(103, {table, boolean0, key0, data0, boolean1, key1, data1, boolean2});
}
RequestEnvelope BCKeyReadNext(std::string_view table, int position, std::string_view key,
                              std::string_view boolean) {
    return Build(110, {table, position, key, boolean});
}
// The count travels on the SDID line and the first position on SDINTEGER.
RequestEnvelope BCIndexReadBlock(std::string_view table, int first, int count) {
    return Build(105, {table, first, count});
}
RequestEnvelope BCZap(std::string_view table) {
    return Build(106, {table});
}
RequestEnvelope BCLock(std::string_view table, int value) {
    return Build(107, {table, value});
}
RequestEnvelope BCUnlock(std::string_view table) {
    return Build(108, {table});
}
RequestEnvelope BCSelChaveIndexada(std::string_view table, bool on) {
    return Build(109, {table, on});
}
RequestEnvelope BCSetBlockFatherID(std::string_view table, std::string_view parentTable) {
    return Build(111, {table, parentTable});
}
RequestEnvelope BCSetBlockFatherRecID(std::string_view table, std::string_view value) {
    return Build(112, {table, value});
}
RequestEnvelope BCSetBlockFatherRecKey(std::string_view table, std::string_view parentKey) {
    return Build(113, {table, parentKey});
}
RequestEnvelope BCBlockSonReadInfo(std::string_view table, int parentHandle) {
    return Build(114, {table, parentHandle});
}
// Three integers follow each other, on SDINTEGER, SDID and SDID1, so only their order tells them
// apart.
RequestEnvelope BCGeraEvento(std::string_view table, int handle, int id, int kind,
                             std::string_view key) {
    return Build(115, {table, handle, id, kind, key});
}
RequestEnvelope BCFlushEventos(std::string_view table, int entryNumber) {
    return Build(116, {table, entryNumber});
}
RequestEnvelope BCKeyCount(std::string_view table, std::string_view key, bool prefix) {
    return Build(117, {table, key, prefix});
}
RequestEnvelope BCThreadsCount(std::string_view table) {
    return Build(118, {table});
}
RequestEnvelope BCDeleteFile(std::string_view table, int value) {
    return Build(119, {table, value});
}
RequestEnvelope BCFileName(std::string_view table, int handle) {
    return Build(120, {table, handle});
}

}  // namespace kovra::requests

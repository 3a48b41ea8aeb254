/*
 * Checks the command table and the request builders against each other and against values written
 * out by hand. One list of cases serves two tests: the first compares the lines each builder
 * makes, the second sends the same requests through encoding, decoding and the parameter check,
 * and then looks for commands that have no case. The remaining tests cover misuse of Build, the
 * numbers and flags in the table, accepted reply sizes, error prefixes, and the name that the
 * parameter check returns for a faulty line.
 */
#include "dataclient/codec/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "dataclient/codec/request_builders.h"

namespace kovra {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;
namespace rq = requests;

// Holds the number and lines a request should have beside the request itself. They are written out
// by hand and not read from the table, so an accidental change to the table shows up as a
// difference.
struct BuilderCase {
    const char* what;
    RequestEnvelope request;
    int command;
    Lines lines;
};

// Builds the list anew on each call. A command added to the table needs a case here, or the
// coverage loop in the second test fails. Where a line can vary, as with the optional file name of
// 88 or the id modes of 90, a command has more than one case.
std::vector<BuilderCase> BuilderCases() {
    // Two handles, so that the cases for 64 and 65 show one line per handle in the given order.
    const std::vector<int> handles = {3, 9};
    return {
        {"authenticate", rq::Authenticate("TOKEN"), 61, {{"SDSAP", "TOKEN"}}},
        {"create handles",
         rq::CreateHandles({{"EMPRESAS", 0}, {"USUARIOS", 2}}),
         63,
         {{"BDID", "EMPRESAS,0"}, {"BDID", "USUARIOS,2"}}},
        {"open", rq::OpenHandles(handles), 64, {{"BDHANDLE", "3"}, {"BDHANDLE", "9"}}},
        {"close", rq::CloseHandles(handles), 65, {{"BDHANDLE", "3"}, {"BDHANDLE", "9"}}},
        {"file date", rq::DataFileDateTime(4), 81, {{"BDHANDLE", "4"}}},
        {"seek", rq::Seek(4, 10), 10, {{"BDHANDLE", "4"}, {"SDNROREGPROCESSAR", "10"}}},
        {"read", rq::Read(4, 200), 11, {{"BDHANDLE", "4"}, {"SDNROREGPROCESSAR", "200"}}},
        {"by index",
         rq::BDParaLista(4, "IDX", "00012"),
         58,
         {{"BDHANDLE", "4"}, {"SDINDICEID", "IDX"}, {"SDSTRING", "00012"}}},
        {"folder", rq::CriaDir("A\\B"), 39, {{"SDSTRING", "A\\B"}}},
        {"delete", rq::FileDelete("A\\f"), 55, {{"SDSTRING", "A\\f"}}},
        {"exists", rq::FileExists(" A\\f "), 56, {{"SDSTRING", " A\\f "}}},
        {"AIOpen carries only the trimmed path",
         rq::AIOpen("  A\\f.txt "),
         69,
         {{"SDSTRING", "A\\f.txt"}}},
        {"AIOpenSingle", rq::AIOpenSingle("f"), 70, {{"SDSTRING", "f"}}},
        {"AICreateSingle is 72", rq::AICreateSingle(" f"), 72, {{"SDSTRING", "f"}}},
        {"AICreateSingle as 71", rq::AICreateSingle("f", 71), 71, {{"SDSTRING", "f"}}},
        {"AIClose", rq::AIClose(5), 73, {{"HANDLE", "5"}}},
        {"AISize", rq::AISize(5), 74, {{"HANDLE", "5"}}},
        {"AIPos", rq::AIPos(5), 75, {{"HANDLE", "5"}}},
        {"AISeek", rq::AISeek(5, 8), 76, {{"HANDLE", "5"}, {"SDINTEGER", "8"}}},
        {"AIRead", rq::AIRead(5, 524288), 77, {{"HANDLE", "5"}, {"SDINTEGER", "524288"}}},
        {"AIWrite", rq::AIWrite(5, "bytes"), 78, {{"HANDLE", "5"}}},
        {"AITruncate", rq::AITruncate(5), 80, {{"HANDLE", "5"}}},
        {"BCUserEnter maps flags E, D, C, A and number B",
         rq::BCUserEnter("T", " F.Dat ", true, 7, false, true, false),
         88,
         {{"HANDLE", "T"},
          {"SDBOOLEAN", "N"},
          {"SDBOOLEAN1", "SIM"},
          {"SDBOOLEAN2", "NAO"},
          {"SDBOOLEAN3", "SIM"},
          {"SDINTEGER1", "7"},
          {"BDNOMEARQUIVO", "F.Dat"}}},
        {"BCUserEnter without file name",
         rq::BCUserEnter("T", "  ", false, 0, true, false, true),
         88,
         {{"HANDLE", "T"},
          {"SDBOOLEAN", "S"},
          {"SDBOOLEAN1", "NAO"},
          {"SDBOOLEAN2", "SIM"},
          {"SDBOOLEAN3", "NAO"},
          {"SDINTEGER1", "0"}}},
        {"BCUserLeave", rq::BCUserLeave("T", 3), 89, {{"HANDLE", "T"}, {"SDINTEGER", "3"}}},
        {"BCHandleNew id mode 1",
         rq::BCHandleNew("T", 1, false, true, "K", "\"v\""),
         90,
         {{"HANDLE", "T"},
          {"SDBOOLEAN", "NAO"},
          {"SDBOOLEAN2", "SIM"},
          {"SDBOOLEAN1", "NAO"},
          {"SDBOOLEAN3", "S"},
          {"SDCHAVE", "K"},
          {"SDDADOS", "\"v\""}}},
        {"BCHandleNew id mode 2 without key and data",
         rq::BCHandleNew("T", 2, true, false, "", ""),
         90,
         {{"HANDLE", "T"},
          {"SDBOOLEAN", "SIM"},
          {"SDBOOLEAN2", "NAO"},
          {"SDBOOLEAN1", "SIM"},
          {"SDBOOLEAN3", "N"}}},
        {"BCHandleAppend id mode 0",
         rq::BCHandleAppend("T", 0, false, false, "K", ""),
         104,
         {{"HANDLE", "T"},
          {"SDBOOLEAN", "NAO"},
          {"SDBOOLEAN2", "NAO"},
          {"SDBOOLEAN1", "NAO"},
          {"SDBOOLEAN3", "N"},
          {"SDCHAVE", "K"}}},
        {"BCHandleWrite",
         rq::BCHandleWrite("T", 4, 5, "K", "", true),
         91,
         {{"HANDLE", "T"},
          {"SDINTEGER", "4"},
          {"SDID", "5"},
          {"SDCHAVE", "K"},
          {"SDDADOS", ""},
          {"SDBOOLEAN", "S"}}},
        {"BCHandleRead",
         rq::BCHandleRead("T", 4),
         92,
         {{"HANDLE", "T"}, {"SDINTEGER", "4"}, {"SDBOOLEAN", ""}}},
        {"BCHandleDelet",
         rq::BCHandleDelet("T", 4, true),
         93,
         {{"HANDLE", "T"}, {"SDINTEGER", "4"}, {"SDBOOLEAN", "S"}}},
        {"BCHandleToNewID",
         rq::BCHandleToNewID("T", 4, 6, "v"),
         95,
         {{"HANDLE", "T"}, {"SDINTEGER", "4"}, {"SDID", "6"}, {"SDBOOLEAN", "v"}}},
        {"BCHandleKeyToSetID",
         rq::BCHandleKeyToSetID("T", 4, "v"),
         96,
         {{"HANDLE", "T"}, {"SDINTEGER", "4"}, {"SDBOOLEAN", "v"}}},
        {"BCIdRead", rq::BCIdRead("T", 6), 97, {{"HANDLE", "T"}, {"SDID", "6"}}},
        {"BCKeyRead",
         rq::BCKeyRead("T", "K", true),
         98,
         {{"HANDLE", "T"}, {"SDCHAVE", "K"}, {"SDBOOLEAN", "SIM"}}},
        {"BCIndexRead",
         rq::BCIndexRead("T", 0),
         99,
         {{"HANDLE", "T"}, {"SDINTEGER", "0"}, {"SDBOOLEAN", ""}}},
        {"BCGetInfo", rq::BCGetInfo("T"), 100, {{"HANDLE", "T"}}},
        {"BCSaveToFile", rq::BCSaveToFile("T"), 101, {{"HANDLE", "T"}}},
        {"BCLoadFromFile", rq::BCLoadFromFile("T"), 102, {{"HANDLE", "T"}}},
        {"BCKeysDelet",
         rq::BCKeysDelet("T", "a", "b", "c", "d", "e", "f", "g"),
         103,
         {{"HANDLE", "T"},
          {"SDBOOLEAN", "a"},
          {"SDCHAVE", "b"},
          {"SDDADOS", "c"},
          {"SDBOOLEAN1", "d"},
          {"SDCHAVE1", "e"},
          {"SDDADOS1", "f"},
          {"SDBOOLEAN2", "g"}}},
        {"BCIndexReadBlock",
         rq::BCIndexReadBlock("T", 100, 100),
         105,
         {{"HANDLE", "T"}, {"SDINTEGER", "100"}, {"SDID", "100"}}},
        {"BCZap", rq::BCZap("T"), 106, {{"HANDLE", "T"}}},
        {"BCLock", rq::BCLock("T", 1), 107, {{"HANDLE", "T"}, {"SDINTEGER", "1"}}},
        {"BCUnlock", rq::BCUnlock("T"), 108, {{"HANDLE", "T"}}},
        {"BCSelChaveIndexada",
         rq::BCSelChaveIndexada("T", true),
         109,
         {{"HANDLE", "T"}, {"SDBOOLEAN", "S"}}},
        {"BCKeyReadNext",
         rq::BCKeyReadNext("T", 2, "K", "x"),
         110,
         {{"HANDLE", "T"}, {"SDINTEGER", "2"}, {"SDCHAVE", "K"}, {"SDBOOLEAN", "x"}}},
        {"BCSetBlockFatherID carries a table name",
         rq::BCSetBlockFatherID("T", "KOVRAMENSCTB"),
         111,
         {{"HANDLE", "T"}, {"SDID", "KOVRAMENSCTB"}}},
        {"BCSetBlockFatherRecID",
         rq::BCSetBlockFatherRecID("T", "1"),
         112,
         {{"HANDLE", "T"}, {"SDID", "1"}}},
        {"BCSetBlockFatherRecKey",
         rq::BCSetBlockFatherRecKey("T", "K"),
         113,
         {{"HANDLE", "T"}, {"SDCHAVE", "K"}}},
        {"BCBlockSonReadInfo",
         rq::BCBlockSonReadInfo("T", 8),
         114,
         {{"HANDLE", "T"}, {"SDINTEGER", "8"}, {"SDBOOLEAN", ""}}},
        {"BCGeraEvento",
         rq::BCGeraEvento("T", 8, 9, 100, "K"),
         115,
         {{"HANDLE", "T"}, {"SDINTEGER", "8"}, {"SDID", "9"}, {"SDID1", "100"}, {"SDCHAVE", "K"}}},
        {"BCFlushEventos", rq::BCFlushEventos("T", 2), 116, {{"HANDLE", "T"}, {"SDINTEGER", "2"}}},
        {"BCKeyCount",
         rq::BCKeyCount("T", "K", false),
         117,
         {{"HANDLE", "T"}, {"SDCHAVE", "K"}, {"SDBOOLEAN", "NAO"}}},
        {"BCThreadsCount", rq::BCThreadsCount("T"), 118, {{"HANDLE", "T"}}},
        {"BCDeleteFile", rq::BCDeleteFile("T", 1), 119, {{"HANDLE", "T"}, {"SDINTEGER", "1"}}},
        {"BCFileName", rq::BCFileName("T", 8), 120, {{"HANDLE", "T"}, {"SDINTEGER", "8"}}},
        {"KovraLogin",
         rq::KovraLogin("4", "segredo"),
         kLoginCommand,
         {{"SDUSUARIO", "4"}, {"SDSENHA", "segredo"}}},
    };
}

// Compares whole line lists, so a wrong order, a surplus line or a missing one fails just as a
// wrong value does.
TEST(RequestBuilders, EachCommandsParameterLines) {
    // The loop goes on after a failed expectation, and the text after << names the case concerned.
    for (const auto& c : BuilderCases()) {
        EXPECT_EQ(c.request.Command, c.command) << c.what;
        EXPECT_EQ(c.request.Params, c.lines) << c.what;
    }
    // The expected lines say nothing about the data part, so the bytes of a write are checked
    // separately.
    EXPECT_EQ(rq::AIWrite(5, "bytes").Data, "bytes");
}

// Follows a request along the path to a receiver: encode, decode, then check the decoded lines
// against the table entry.
TEST(RequestBuilders, EveryCommandHasABuilderAndItsRequestsPassTheServersCheck) {
    std::set<int> built;
    for (const auto& c : BuilderCases()) {
        // Records the number the case expects, not the one in the request; the test before this
        // one shows that the two agree.
        built.insert(c.command);
        const auto* spec = FindCommand(c.command);
        // Has to be an assertion that stops the test, since the entry is dereferenced further
        // down.
        ASSERT_NE(spec, nullptr) << c.what;
        std::string bytes;
        // Stops here on a refusal, because decoding bytes that were not written would only add a
        // misleading second failure.
        ASSERT_EQ(EncodeRequest(c.request, bytes), CodecError::None) << c.what;
        RequestEnvelope decoded;
        ASSERT_EQ(DecodeRequest(bytes, decoded), CodecError::None) << c.what;
        // An empty string is the answer for a request in which no parameter line is at fault.
        EXPECT_EQ(FindBadParameter(*spec, decoded), "") << c.what;
    }
    // Works from the table back to the cases, so a command without a builder case is reported by
    // its number.
    for (const auto& command : AllCommands()) {
        EXPECT_TRUE(built.count(command.Number)) << command.Number;
    }
}

// Covers the ways a call can disagree with the table. Each fault ends in the same exception type,
// so these checks do not tell which of the throws was reached.
TEST(RequestBuilders, ValuesThatDoNotMatchTheTableAreProgrammingErrors) {
    // Command 61 has one required line, so no value is too few and, in the next check, two are too
    // many.
    EXPECT_THROW(rq::Build(61, {}), std::logic_error);
    EXPECT_THROW(rq::Build(61, {"a", "b"}), std::logic_error);
    // The text stands where the integer handle belongs; the second value is right, so only the
    // kind of the first can cause the throw.
    EXPECT_THROW(rq::Build(10, {"x", 1}), std::logic_error);
    // There is no command 94, so the lookup throws before the values are looked at.
    EXPECT_THROW(rq::Build(94, {}), std::logic_error);
    // Command 63 has a repeated line, which Build refuses even though a single well-formed value
    // is given.
    EXPECT_THROW(rq::Build(63, {"T,0"}), std::logic_error);
    // The integer 1 is not taken for true. The text "T" has to pass as text first, which relies on
    // Arg having a constructor for const char*; a literal would otherwise convert to bool and fail
    // on the first line instead.
    EXPECT_THROW(rq::Build(109, {"T", 1}), std::logic_error);
}

// Pins which numbers exist and which are marked as issued, so that an edit to the table cannot
// change either unnoticed.
TEST(CommandTable, ShapeOfTheSet) {
    // The misses cover the gap inside the range, a negative number, the number just past the last
    // command, and zero.
    EXPECT_EQ(FindCommand(94), nullptr);
    EXPECT_EQ(FindCommand(-1), nullptr);
    EXPECT_EQ(FindCommand(121), nullptr);
    EXPECT_EQ(FindCommand(0), nullptr);
    // The range 88 to 120 without 94 is 32 commands, which share the reply layout, the minimum
    // reply size and the name of their first line.
    for (int number = 88; number <= 120; ++number) {
        if (number == 94) continue;
        const auto* spec = FindCommand(number);
        ASSERT_NE(spec, nullptr) << number;
        EXPECT_EQ(spec->Reply, ReplyLayout::RecordBlock) << number;
        EXPECT_EQ(spec->MinReplySize, 282u) << number;
        // Guards the next line: calling front() on an empty list is undefined.
        ASSERT_FALSE(spec->Params.empty());
        EXPECT_EQ(spec->Params.front().Name, "HANDLE") << number;
    }
    std::set<int> issuedFiles;
    // The lookup result is used without a null check, so each number listed here must exist in the
    // table.
    for (int number : {39, 55, 56, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 80}) {
        if (FindCommand(number)->Issued) issuedFiles.insert(number);
    }
    // Compares exact sets, so a flag changed in either direction fails. What is left over from the
    // list above is 70, 71, 74, 75 and 76, which exist but are not issued.
    EXPECT_EQ(issuedFiles, (std::set<int>{39, 55, 56, 69, 72, 73, 77, 78, 80}));
    std::set<int> notIssuedBlocks;
    for (int number = 88; number <= 120; ++number) {
        // The null check skips 94, the gap in this range.
        if (FindCommand(number) && !FindCommand(number)->Issued) notIssuedBlocks.insert(number);
    }
    // Ten of the 32 commands are in the table without being issued; the other 22 are.
    EXPECT_EQ(notIssuedBlocks, (std::set<int>{95, 96, 101, 103, 106, 107, 108, 110, 112, 119}));
}

// Tries sizes close to the limits, where an off-by-one change in a rule would show.
TEST(CommandTable, ReplySizeRules) {
    struct Case {
        int command;
        std::size_t size;
        bool accepted;
    };
    // Command 61 refuses 6 bytes and accepts 7, so its rule is a minimum at least up to there.
    // Command 81 takes exactly 8, with 7 and 9 both refused, while 65 accepts an empty reply. The
    // last two entries sit on either side of the 282 bytes that the block commands require.
    const Case cases[] = {
        {61, 6, false},  {61, 7, true},  {63, 5, false},    {64, 6, true},
        {65, 0, true},   {81, 7, false}, {81, 8, true},     {81, 9, false},
        {10, 21, false}, {58, 22, true}, {39, 0, false},    {56, 1, true},
        {77, 17, false}, {69, 18, true}, {100, 281, false}, {120, 282, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplySizeAcceptable(*FindCommand(c.command), c.size), c.accepted)
            << c.command << " " << c.size;
    }
}

// The accented letters are written as single bytes, 0xE7 and 0xE3, so the comparison does not
// depend on the encoding of the source. The letter o that follows is no hex digit and therefore
// ends the escape.
TEST(CommandTable, ErrorPrefixes) {
    EXPECT_EQ(ErrorPrefix(*FindCommand(61)), "Autentica\xE7\xE3o\r\r");
    EXPECT_EQ(ErrorPrefix(*FindCommand(63)), "Cria\xE7\xE3o de Handles para Base de Dados\r\r");
    EXPECT_EQ(ErrorPrefix(*FindCommand(65)), "Abertura de Base de Dados\r\r");
    // The second argument, a handle here and a path in the next check, is placed in parentheses
    // after the command's name.
    EXPECT_EQ(ErrorPrefix(*FindCommand(11), "4"), "Read (Handle 4)\r\r");
    EXPECT_EQ(ErrorPrefix(*FindCommand(39), "A\\B"), "CriaDir (A\\B)\r\r");
    // This prefix and the next end in one carriage return, where those above end in two; the text
    // must match to the byte.
    EXPECT_EQ(ErrorPrefix(*FindCommand(77)), "AIRead\r");
    EXPECT_EQ(ErrorPrefix(*FindCommand(105)), "BCIndexReadBlock\r");
}

// Starts from requests made by the builders and damages one line at a time, so the name that comes
// back can be traced to that line.
TEST(CommandTable, ServerCheckFindsMissingAndUnreadableLines) {
    struct Case {
        const char* what;
        RequestEnvelope request;
        const char* bad;
    };
    // Takes the request by value and so edits its own copy. Each line with the name is removed,
    // not just the first.
    auto without = [](RequestEnvelope request, std::string_view name) {
        std::erase_if(request.Params, [&](const auto& line) { return line.first == name; });
        return request;
    };
    // Overwrites the value of each line with that name and adds none, so a name the request lacks
    // would leave it unchanged and the case would test nothing.
    auto with = [](RequestEnvelope request, std::string_view name, std::string value) {
        for (auto& line : request.Params) {
            if (line.first == name) line.second = value;
        }
        return request;
    };
    // The third member is the name expected back, empty for a request that passes. SIM is refused
    // on the line of 93 because that line uses the S/N form, though other lines accept it. The
    // last three cases must pass: optional lines left out, a negative integer, and a repeated line
    // that occurs zero times.
    const Case cases[] = {
        {"missing table", without(rq::BCGetInfo("T"), "HANDLE"), "HANDLE"},
        {"missing integer", without(rq::BCHandleRead("T", 1), "SDINTEGER"), "SDINTEGER"},
        {"integer with letters", with(rq::BCHandleRead("T", 1), "SDINTEGER", "1x"), "SDINTEGER"},
        {"empty integer", with(rq::BCIndexReadBlock("T", 1, 2), "SDID", ""), "SDID"},
        {"integer too long", with(rq::AIRead(1, 2), "SDINTEGER", "123456789012"), "SDINTEGER"},
        {"wrong boolean form", with(rq::BCHandleDelet("T", 1, true), "SDBOOLEAN", "SIM"),
         "SDBOOLEAN"},
        {"repeated integer unreadable", with(rq::OpenHandles(std::vector<int>{1}), "BDHANDLE", "x"),
         "BDHANDLE"},
        {"optional lines may be missing", rq::BCHandleNew("T", 0, false, false, "", ""), ""},
        {"negative integers read", rq::AISeek(1, -1), ""},
        {"repeated lines may be absent", rq::OpenHandles({}), ""},
    };
    for (const auto& c : cases) {
        // The request's own command number selects the table entry; the two helpers above change
        // lines only and leave it alone.
        EXPECT_EQ(FindBadParameter(*FindCommand(c.request.Command), c.request), c.bad) << c.what;
    }
}

}  // namespace
}  // namespace kovra

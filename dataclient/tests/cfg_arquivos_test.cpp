/*
 * Checks how tCfgArquivos turns configuration lines into calls to its hooks. A subclass records
 * each hook call as text, so a whole parse is compared as one list. Lines are either set directly
 * and parsed, or read from a file by LoadConfig, which does the parsing itself; both ways end in
 * the same hooks.
 */
#include "dataclient/cfg_arquivos.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dataclient/tests/temp_folder.h"
#include "foundation/message_port.h"
#include "foundation/testing/progress_recorder.h"
#include "foundation/testing/recording_message_port.h"

namespace kovra {
namespace {

// Keeps what the reader saw, as "name=value" lines and group marks.
class RecordingReader : public tCfgArquivos {
  public:
    RecordingReader() : tCfgArquivos("memory") {}
    std::vector<std::string> Seen;

  protected:
    void HandleLine(const std::string& name, const std::string& value,
                    const std::string&) override {
        Seen.push_back(name + "=" + value);
    }
    void BeginGroup(const std::string& name, const std::string& value) override {
        Seen.push_back("<" + name + " " + value + ">");
    }
    // The hook gets no name, so only the order of the marks shows which group ended.
    void EndGroup() override { Seen.push_back("</>"); }
};

struct ParseCase {
    const char* what;
    std::vector<std::string> lines;
    bool upperNames;
    std::vector<std::string> seen;
};

class ConfigParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(ConfigParsing, HandsEachLineToTheReader) {
    const ParseCase& c = GetParam();
    RecordingReader reader;
    // Options and lines have to be in place before Parse, which does all its work in that one
    // call.
    reader.UpperNames = c.upperNames;
    reader.Lines = c.lines;
    reader.Parse();
    EXPECT_EQ(reader.Seen, c.seen) << c.what;
}

// A line splits at its first "=": "  servidor = host =x " gives the name SERVIDOR and the value "
// host =x ", blanks and second "=" included. $FIM closes the innermost open group, and only
// outside every group does it end the file: in the case with G1 the first one closes the group,
// C=3 is still read, the second one stops, and D=4 is never seen. With UpperNames off, "$fim" is
// an ordinary line and the blank before "=" stays in the name.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigParsing,
    testing::Values(
        ParseCase{"names are upper-cased and trimmed, values kept whole",
                  {"  servidor = host =x ", "porta=5000"},
                  true,
                  {"SERVIDOR= host =x ", "PORTA=5000"}},
        ParseCase{"accented names upper-case by the system's rule",
                  {"descri\xE7\xE3o=a", "\xEDndice=b"},
                  true,
                  {"DESCRI\xE7\xE3O=a", "\xCDNDICE=b"}},
        ParseCase{"a line without = has an empty value", {"SOLTA"}, true, {"SOLTA="}},
        ParseCase{"lines after $FIM are ignored", {"A=1", "$FIM", "B=2"}, true, {"A=1"}},
        ParseCase{"a lower-case $fim ends the file too", {"A=1", "$fim", "B=2"}, true, {"A=1"}},
        ParseCase{"without upper-casing names keep their case",
                  {"  Nome =v", "$fim", "x=1"},
                  false,
                  {"Nome =v", "$fim=", "x=1"}},
        ParseCase{"a group runs to its own $FIM, then parsing goes on",
                  {"A=1", "$GRUPO=G1", "B=2", "$FIM", "C=3", "$FIM", "D=4"},
                  true,
                  {"A=1", "<$GRUPO G1>", "B=2", "</>", "C=3"}},
        ParseCase{"groups nest",
                  {"$GRUPO=out", "$GRUPO=in", "X=1", "$FIM", "Y=2", "$FIM", "Z=3"},
                  true,
                  {"<$GRUPO out>", "<$GRUPO in>", "X=1", "</>", "Y=2", "</>", "Z=3"}},
        ParseCase{"a group left open ends with the lines",
                  {"$GRUPO=g", "A=1"},
                  true,
                  {"<$GRUPO g>", "A=1", "</>"}}));

TEST(ConfigProgress, AdvancesEveryHundredLinesAndAtTheEnd) {
    RecordingReader reader;
    // 250 is no multiple of 100, so the last position, 250, can only come from the report made at
    // the end.
    reader.Lines.assign(250, "K=V");
    ProgressRecorder progress;
    reader.Progress = &progress;
    std::vector<std::string> messages;
    reader.Messages = &messages;
    reader.Parse();
    EXPECT_EQ(progress.Log(),
              (std::vector<std::string>{"reset", "max 250", "pos 100", "pos 200", "pos 250"}));
    EXPECT_EQ(messages, std::vector<std::string>{"Analisando arquivo."});
    EXPECT_EQ(reader.Seen.size(), 250u);
}

TEST(ConfigLoading, ReadsALocalFileWithAnyLineBreaks) {
    testing_support::TempFolder folder;
    const auto file = folder.Path() / "config.txt";
    // Binary mode keeps the breaks as written: CR LF, LF and CR in one file, and a last line
    // without any.
    std::ofstream(file, std::ios::binary) << "A=1\r\nB=2\nC=3\rD=4";
    RecordingReader reader;
    reader.FileName = file.string();
    ASSERT_TRUE(reader.LoadConfig(false));
    EXPECT_EQ(reader.Seen, (std::vector<std::string>{"A=1", "B=2", "C=3", "D=4"}));
}

TEST(ConfigLoading, AMissingFileIsReportedToTheMessageListAndShownOnlyWhenAsked) {
    RecordingMessagePort port;
    ScopedMessagePort use(port);
    // The port outlives both turns, so the silent one has to come first: a text shown earlier
    // would still be found in it.
    for (const bool show : {false, true}) {
        RecordingReader reader;
        reader.FileName = "/nonexistent/kovra/config.txt";
        std::vector<std::string> messages;
        reader.Messages = &messages;
        EXPECT_FALSE(reader.LoadConfig(show));
        const std::string text =
            "N\xE3o foi poss\xEDvel abrir o arquivo (/nonexistent/kovra/config.txt).";
        // The failure is the only entry: the "Analisando arquivo." of a parse is absent because
        // parsing is not reached.
        EXPECT_EQ(messages, std::vector<std::string>{text});
        EXPECT_EQ(port.Contains('I', text), show);
    }
}

TEST(SplitTextLines, BreaksAtEveryFormOfLineBreak) {
    // CR LF counts as one break, and a break at the very end starts no further line.
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    // An empty text gives no lines at all, not one empty line.
    EXPECT_TRUE(SplitTextLines("").empty());
}

}  // namespace
}  // namespace kovra

/*
 * Pins down how a command line becomes Arguments: which words and options each command takes,
 * which mistakes are refused and with what text, and how periods, sections and environment values
 * are read. ParseArguments is given the line without the program's name and answers both the
 * arguments and an error text, where an empty error means the line was accepted. Most tests
 * therefore check Error first and stop there if it is set, since the arguments mean little after a
 * refusal. The last tests cover the questions asked about a line or a command: whether JSON output
 * is wanted, and whether a login or a company is needed.
 */
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kovra::cli {
namespace {

using Argv = std::vector<std::string>;

// One refused line; only a part of the message is held, so the rest of its wording can change
// without touching the table.
struct RefusedCase {
    Argv argv;
    std::string error;  // a part of the error text
};

TEST(ArgumentsTest, CommandsTakeTheirWordsAndOptionsAnywhere) {
    // The option --json stands before the command, and --attach appears once with a space and once
    // with an equals sign. The dashes inside the quoted text belong to one argument, so they do
    // not end the options.
    ParseResult r = ParseArguments({"--json", "post", "mensagens", "--attach", "a.pdf", "$CNV$_1",
                                    "texto -- com hifens", "--attach=b.txt", "--reply", "3",
                                    "--yes", "--company=5", "--user", "4"});
    ASSERT_EQ(r.Error, "");
    const Arguments& a = r.Args;
    EXPECT_EQ(a.Which, Command::kPost);
    EXPECT_EQ(a.Words, (Argv{"mensagens", "$CNV$_1", "texto -- com hifens"}));
    // Repeated --attach options add up in the order typed, whichever form each one uses.
    EXPECT_EQ(a.Attach, (Argv{"a.pdf", "b.txt"}));
    EXPECT_EQ(a.ReplyTo, 3);
    EXPECT_TRUE(a.Json);
    EXPECT_TRUE(a.Yes);
    // Company and user stay texts after their digits are checked, while the reply number above is
    // converted.
    EXPECT_EQ(a.Company, "5");
    EXPECT_EQ(a.User, "4");
    // An option not typed stays empty instead of taking a default, so later code can tell the two
    // apart.
    EXPECT_FALSE(a.Server.has_value());
    EXPECT_FALSE(a.Port.has_value());
}

TEST(ArgumentsTest, DoubleDashLetsATextBeginWithADash) {
    ParseResult r = ParseArguments({"post", "--json", "1", "KEY", "--", "--reply 3 is text"});
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.Args.Words, (Argv{"1", "KEY", "--reply 3 is text"}));
    // Zero stands for no reply, which is why --reply 0 is refused as a message number in the table
    // of mistakes.
    EXPECT_EQ(r.Args.ReplyTo, 0);
    EXPECT_TRUE(r.Args.Json);
    // After "--" an option's name is a word like any other.
    EXPECT_EQ(ParseArguments({"post", "1", "KEY", "--", "--json"}).Args.Words,
              (Argv{"1", "KEY", "--json"}));
    // A lone dash is a word too.
    EXPECT_EQ(ParseArguments({"search", "2", "-"}).Args.Words, (Argv{"2", "-"}));
}

TEST(ArgumentsTest, NewTopicAndPostDocumentReadTheirOptions) {
    ParseResult topic = ParseArguments(
        {"new-topic", "anuncios", "--subject", "1000", "--period", "2025-07", "--complement", "x"});
    ASSERT_EQ(topic.Error, "");
    EXPECT_EQ(topic.Args.Which, Command::kNewTopic);
    EXPECT_EQ(topic.Args.Subject, 1000);
    // Zero is a valid subject for a document, so it must not be taken for a missing option.
    EXPECT_EQ(ParseArguments(
                  {"post-document", "f", "--identifier", "1", "--period", "2025", "--subject", "0"})
                  .Args.Subject,
              0);
    // A part of the period left out reads as 0: 2025-07 gives year 2025, month 7 and day 0.
    EXPECT_EQ(topic.Args.ReferencePeriod, (Period{2025, 7, 0}));
    EXPECT_EQ(topic.Args.Complement, "x");

    ParseResult document =
        ParseArguments({"post-document", "guia.pdf", "--identifier=1001", "--period=2025-05-31",
                        "--description", "maio", "--server", "10.0.0.2", "--port", "5000"});
    ASSERT_EQ(document.Error, "");
    EXPECT_EQ(document.Args.Identifier, 1001);
    EXPECT_EQ(document.Args.ReferencePeriod, (Period{2025, 5, 31}));
    EXPECT_EQ(document.Args.Description, "maio");
    EXPECT_EQ(document.Args.Server, "10.0.0.2");
    EXPECT_EQ(document.Args.Port, 5000);
}

// Help asked after a command is help about that command, even when its other arguments are
// present: topics 1 -h gives topics. The plain forms leave HelpFor empty, which means the usage of
// all commands.
TEST(ArgumentsTest, HelpAsksForTheUsageOfAllOrOfOneCommand) {
    struct Case {
        Argv argv;
        std::string helpFor;
    } cases[] = {
        {{"help"}, ""},
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"topics", "1", "-h"}, "topics"},
        {{"post", "--help"}, "post"},
        {{"help", "archive"}, "archive"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseArguments(c.argv);
        EXPECT_EQ(r.Error, "") << c.argv[0];
        EXPECT_EQ(r.Args.Which, Command::kHelp);
        EXPECT_EQ(r.Args.HelpFor, c.helpFor);
        EXPECT_FALSE(r.Args.Bare);
    }
    // Nothing typed: the usage, but as a mistake.
    EXPECT_TRUE(ParseArguments({}).Args.Bare);
    EXPECT_NE(CommandUsageText("post").find("--text-file FILE"), std::string::npos);
    // The name post is also the beginning of post-document, so a lookup by prefix would show both
    // usages.
    EXPECT_EQ(CommandUsageText("post").find("post-document"), std::string::npos);
}

TEST(ArgumentsTest, NewCommandsAndFiltersReadTheirOptions) {
    ParseResult topics = ParseArguments({"topics", "1", "--unread", "--current-company"});
    ASSERT_EQ(topics.Error, "");
    EXPECT_TRUE(topics.Args.UnreadOnly);
    EXPECT_TRUE(topics.Args.CurrentCompany);
    ParseResult library = ParseArguments({"library", "--identifier", "1000"});
    ASSERT_EQ(library.Error, "");
    EXPECT_EQ(library.Args.Identifier, 1000);
    // The file takes the place of the third word, so two words are enough here; giving both is
    // refused as a text given twice.
    ParseResult fromFile = ParseArguments({"post", "1", "KEY", "--text-file", "t.txt"});
    ASSERT_EQ(fromFile.Error, "");
    EXPECT_EQ(fromFile.Args.TextFile, "t.txt");
    // One changed part is enough for change-subject; with no option at all it is refused for a
    // missing one.
    ParseResult change = ParseArguments({"change-subject", "1", "KEY", "--complement", "x"});
    ASSERT_EQ(change.Error, "");
    EXPECT_EQ(change.Args.Which, Command::kChangeSubject);
    // Message numbers as read prints them; search without a section.
    ParseResult download = ParseArguments({"download", "1", "K", "#12", "2"});
    ASSERT_EQ(download.Error, "");
    // The number sign is dropped while parsing, so the commands get plain digits: #12 arrives as
    // 12.
    EXPECT_EQ(download.Args.Words[2], "12");
    ParseResult reply = ParseArguments({"post", "1", "K", "T", "--reply", "#3"});
    ASSERT_EQ(reply.Error, "");
    EXPECT_EQ(reply.Args.ReplyTo, 3);
    // A single word is the text to search for, even when it is also the name of a section.
    ParseResult everywhere = ParseArguments({"search", "mensagens"});
    ASSERT_EQ(everywhere.Error, "");
    EXPECT_EQ(everywhere.Args.Words, std::vector<std::string>{"mensagens"});
    ParseResult use = ParseArguments({"company", "use", "2"});
    ASSERT_EQ(use.Error, "");
    EXPECT_EQ(use.Args.Which, Command::kCompany);
    // Lines with the fewest words these commands take; only their acceptance is checked.
    for (const Argv& argv : {Argv{"subjects"}, Argv{"identifiers"}, Argv{"archives", "2"},
                             Argv{"archive", "1", "K"}, Argv{"delete", "1", "K"}}) {
        EXPECT_EQ(ParseArguments(argv).Error, "") << argv[0];
    }
}

TEST(ArgumentsTest, MistakesAreRefusedWithTheirReason) {
    // Some rows also fix which mistake is named when a line could be faulted in two ways. A post
    // with only a section gets the hint about the missing key, not the wrong count, while a post
    // with a key but no text gets the count. An unknown command is reported as such even when
    // --help follows it.
    const RefusedCase cases[] = {
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"topics"}, "wrong number of arguments"},
        {{"topics", "1", "2"}, "wrong number of arguments"},
        // A key the shell expanded to nothing: the hint names single quotes.
        {{"read", "1"}, "read: the topic key is missing or empty; keys begin with $"},
        {{"post", "1"}, "in single quotes: post mensagens '$CNV$_...'"},
        {{"download", "1", "K", "1"}, "wrong number of arguments"},
        {{"download", "1", "K", "1", "2", "dir", "more"}, "wrong number of arguments"},
        {{"topics", "arquivadas"}, "unknown section arquivadas"},
        {{"topics", "4"}, "unknown section 4"},
        {{"status", "--attach", "x"}, "option not valid here"},
        {{"read", "1", "K", "--subject", "3"}, "option not valid here"},
        {{"new-topic", "1", "--subject", "-3", "--period", "2025"}, "--subject needs"},
        {{"new-topic", "1", "--subject", "3"}, "required option is missing"},
        {{"post-document", "f", "--period", "2025"}, "required option is missing"},
        {{"post", "1", "K", "T", "--reply", "0"}, "--reply needs a message number"},
        {{"post", "1", "K", "T", "--reply", "x"}, "--reply needs a message number"},
        {{"post", "1", "K", "T", "--reply"}, "--reply needs a value"},
        {{"status", "--port", "0"}, "--port needs 1 to 65535"},
        {{"status", "--port", "65536"}, "--port needs 1 to 65535"},
        {{"status", "--port", "-1"}, "--port needs 1 to 65535"},
        {{"new-topic", "1", "--subject", "9", "--period", "2025-7"}, "--period needs"},
        {{"status", "--password", "x"}, "unknown option --password"},
        {{"status", "--json=1"}, "takes no value"},
        // An unknown option is named as such, also where a value would follow.
        {{"status", "--frob"}, "unknown option --frob"},
        {{"--verbose"}, "unknown option --verbose"},
        {{"companies", "--user", "ana"}, "--user needs a user number"},
        {{"companies", "--company", "1a"}, "--company needs a company code"},
        {{"companies", "--user", "-1"}, "--user needs a user number"},
        {{"fetch", ""}, "the key is empty"},
        {{"read", "1", " "}, "the topic key is missing or empty"},
        {{"download", "1", "K", "#", "1"}, "MESSAGE and ATTACHMENT are numbers from 1"},
        {{"post", "1", "K", "T", "--reply", "#"}, "--reply needs a message number"},
        {{"search", "4", "text"}, "unknown section 4"},
        {{"search"}, "wrong number of arguments"},
        {{"company", "use"}, "company: give \"use CODE\""},
        {{"company", "take", "2"}, "company: give \"use CODE\""},
        {{"company", "use", "x"}, "company: give \"use CODE\""},
        {{"post", "1", "K"}, "wrong number of arguments"},
        {{"post", "1", "K", "T", "--text-file", "f"}, "the text is given twice"},
        {{"change-subject", "1", "K"}, "required option is missing"},
        {{"topics", "1", "--unread=1"}, "takes no value"},
        {{"read", "1", "K", "--unread"}, "option not valid here"},
        {{"help", "frob"}, "unknown command frob"},
        {{"search", "1", "  "}, "search: the text is blank"},
        {{"download", "1", "K", "0", "1"}, "MESSAGE and ATTACHMENT are numbers from 1"},
        {{"download", "1", "K", "1", "x"}, "MESSAGE and ATTACHMENT are numbers from 1"},
        {{"frob", "--help"}, "unknown command frob"},
    };
    for (const RefusedCase& c : cases) {
        const ParseResult r = ParseArguments(c.argv);
        // A line accepted by mistake fails here too, because its empty error contains none of the
        // expected parts.
        EXPECT_NE(r.Error.find(c.error), std::string::npos)
            << "argv[0]=" << (c.argv.empty() ? "" : c.argv[0]) << " error=" << r.Error;
    }
}

// The form is strict, with four digits for the year and two each for month and day, but the values
// are not judged. So 0000-13-99 is read, while 2025-2 is not, its month having one digit.
TEST(ArgumentsTest, PeriodsAreYearMonthDayInDigits) {
    // The rows with a sign are four characters long, so counting characters is not enough: a
    // number reader that accepts signs would let +025 through as a year.
    const std::map<std::string, std::optional<Period>> cases = {
        {"2025", Period{2025, 0, 0}},
        {"2025-02", Period{2025, 2, 0}},
        {"2024-02-29", Period{2024, 2, 29}},
        // The rules, not the reader, judge the values.
        {"0000-13-99", Period{0, 13, 99}},
        {"", std::nullopt},
        {"25", std::nullopt},
        {"20255", std::nullopt},
        {"2025-", std::nullopt},
        {"2025-2", std::nullopt},
        {"2025/02", std::nullopt},
        {"2025-02-01-05", std::nullopt},
        {"2025-0a", std::nullopt},
        {"+025", std::nullopt},
        {"-025", std::nullopt},
    };
    for (const auto& [text, period] : cases)
        EXPECT_EQ(ParsePeriod(text), period) << "'" << text << "'";
}

// Names match without regard to case, accents or surrounding blanks, but only when whole: anuncio
// without its final s gives the empty text that stands for no section.
TEST(ArgumentsTest, SectionsByNameOrNumber) {
    // One name is split after its last hex escape because the escape would otherwise take the
    // following e as another hex digit.
    const std::map<std::string, std::string> cases = {
        {"mensagens", "KOVRAMENSCTB"},
        {"1", "KOVRAMENSCTB"},
        {"Notificacoes", "KOVRANOTIFCTB"},
        {"notifica\xC3\xA7\xC3\xB5"
         "es",
         "KOVRANOTIFCTB"},
        {" 2 ", "KOVRANOTIFCTB"},
        {"AN\xC3\x9A"
         "NCIOS",
         "KOVRAANUNCCTB"},
        {"3", "KOVRAANUNCCTB"},
        {"anuncio", ""},
        {"0", ""},
        {"", ""},
    };
    for (const auto& [typed, table] : cases)
        EXPECT_EQ(SectionTable(typed), table) << "'" << typed << "'";
}

TEST(ArgumentsTest, EnvironmentFillsOnlyWhatTheOptionsLeftOpen) {
    // Stands in for the process environment and answers as getenv does: null for a variable that
    // is not set, and an empty text for one set to nothing.
    const auto environment = [](const char* name) -> const char* {
        const std::string n = name;
        if (n == "KOVRA_USER") return "7";
        if (n == "KOVRA_COMPANY") return "";
        return nullptr;
    };
    Arguments fromEnvironment;
    EXPECT_EQ(ApplyEnvironment(fromEnvironment, environment), "");
    EXPECT_EQ(fromEnvironment.User, "7");
    EXPECT_FALSE(fromEnvironment.Company.has_value());  // empty counts as unset

    Arguments typed;
    // The environment says 7, and the typed 2 has to survive it.
    typed.User = "2";
    ApplyEnvironment(typed, environment);
    EXPECT_EQ(typed.User, "2");

    Arguments wrong;
    // The message names the variable, not the option, because the user typed no option that could
    // be wrong.
    EXPECT_EQ(ApplyEnvironment(wrong,
                               [](const char* name) -> const char* {
                                   return std::string(name) == "KOVRA_COMPANY" ? "abc" : nullptr;
                               }),
              "KOVRA_COMPANY is not a company code");
}

// The first line is refused by the parser for --frob, yet the request for JSON is still found, so
// the error can be given in that form. After a double dash the same word is text and asks for
// nothing.
TEST(ArgumentsTest, JsonIsSeenEvenOnALineThatCannotBeRead) {
    EXPECT_TRUE(AsksForJson({"--frob", "--json"}));
    EXPECT_FALSE(AsksForJson({"post", "1", "K", "--", "--json"}));
}

TEST(ArgumentsTest, WhichCommandsLogInAndChooseACompany) {
    EXPECT_FALSE(NeedsLogin(Command::kStatus));
    EXPECT_TRUE(NeedsLogin(Command::kCompanies));
    EXPECT_FALSE(NeedsCompany(Command::kCompanies));
    // "company use" chooses for itself; only the commands that write in the
    // current company's name refuse to take one by default.
    EXPECT_TRUE(NeedsLogin(Command::kCompany) && !NeedsCompany(Command::kCompany));
    // A post needs a current company but does not count as writing in its name, so it stands with
    // the library on the other side.
    EXPECT_TRUE(WritesForCompany(Command::kNewTopic) && WritesForCompany(Command::kPostDocument));
    EXPECT_FALSE(WritesForCompany(Command::kLibrary) || WritesForCompany(Command::kPost));
    for (Command c :
         {Command::kTopics, Command::kRead, Command::kPost, Command::kNewTopic, Command::kSearch,
          Command::kDownload, Command::kLibrary, Command::kFetch, Command::kPostDocument}) {
        // The number printed on failure is the command's enumerator value, which tells which turn
        // of the loop failed.
        EXPECT_TRUE(NeedsLogin(c) && NeedsCompany(c)) << static_cast<int>(c);
    }
}

}  // namespace
}  // namespace kovra::cli

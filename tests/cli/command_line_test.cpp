// kovra-cli's command line and its documents: mistakes on the line answer
// 64 with one line and a hint (and the failure document with --json), every
// JSON document keeps its contract, read reports a conversation's figures as
// they stand after the read, and the list window's other actions (archive,
// delete, change the subject, the filters) and the code lists work as the
// windows do.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/cli/cli_fixture.h"

namespace kovra::testing_support {
namespace {

using CliCommandLineTest = CliTest;

// The demo's archived conversation of Ana (Contábil, company 1).
constexpr const char* kArchivedTopic = "$CNV$_001003_000001_20250310_USRCTB00001_20250305140000000";

// Answers a null json when no item has the key, so the tests use is_null() to tell that a topic is
// absent from a list. With a duplicate key the first item wins.
json FindKey(const json& list, const std::string& key) {
    for (const json& item : list) {
        if (item["key"] == key) return item;
    }
    return json();
}

// Counts line ends, not pieces of text: "a\nb" gives 1 and "a\nb\n" gives 2. A last line without
// its newline is therefore not counted.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Each case runs twice, as plain text and with --json. Both runs must exit with 64, and the same
// sentence must appear in standard error the first time and in the JSON messages the second.
TEST_F(CliCommandLineTest, MistakesAnswerSixtyFourWithOneLineAndAHint) {
    struct Case {
        std::vector<std::string> Args;
        std::string Line;
    } cases[] = {
        {{"--frob", "companies"}, "kovra-cli: unknown option --frob"},
        {{"companies", "--user", "ana"}, "kovra-cli: --user needs a user number"},
        {{"companies", "--company", "um"}, "kovra-cli: --company needs a company code"},
        {{"fetch", ""}, "kovra-cli: fetch: the key is empty"},
        {{"topics"}, "kovra-cli: topics: wrong number of arguments"},
        {{"frobnicate"}, "kovra-cli: unknown command frobnicate"},
    };
    for (const Case& c : cases) {
        const CliResult result = Run(kAna, c.Args);
        EXPECT_EQ(result.Exit, 64) << c.Line;
        EXPECT_EQ(result.Out, "");
        // Two line ends: the mistake and the hint, both of which must be terminated for Lines to
        // count them.
        EXPECT_EQ(Lines(result.Err), 2u) << result.Err;
        // The added newline makes this a comparison of the whole first line; without it, further
        // text after the expected words would pass unnoticed.
        EXPECT_TRUE(result.Err.starts_with(c.Line + "\n")) << result.Err;
        EXPECT_NE(result.Err.find("--help"), std::string::npos);

        // --json goes last, after the mistake. In the first case the line becomes --frob companies
        // --json, so the option must take effect even though an earlier word is already wrong.
        std::vector<std::string> withJson = c.Args;
        withJson.push_back("--json");
        const CliResult json_ = Run(kAna, withJson);
        EXPECT_EQ(json_.Exit, 64);
        const json report = json::parse(json_.Out);
        EXPECT_EQ(report["ok"], false);
        EXPECT_EQ(report["exit"], 64);
        EXPECT_EQ(report["messages"][0], c.Line);
    }
    // A user number in the environment that is no number is a mistake too.
    const CliResult environment = cli.Run({"companies"}, {{"KOVRA_USER", "ana"}});
    EXPECT_EQ(environment.Exit, 64);
}

// Usage shown because nothing was asked is a mistake, with exit 64 and an empty standard output;
// usage asked for with --help is a result, with exit 0 on standard output.
TEST_F(CliCommandLineTest, UsageGoesToStandardErrorWithoutArgumentsAndPerCommandOnHelp) {
    const CliResult bare = cli.Run({});
    EXPECT_EQ(bare.Exit, 64);
    EXPECT_EQ(bare.Out, "");
    EXPECT_TRUE(bare.Err.starts_with("usage: kovra-cli")) << bare.Err;

    const CliResult post = cli.Run({"post", "--help"});
    EXPECT_EQ(post.Exit, 0);
    EXPECT_TRUE(post.Out.starts_with("usage: kovra-cli [options] post SECTION TOPIC-KEY"))
        << post.Out;
    // "post" is also the beginning of "post-document", so help that picked commands by prefix
    // would show both; only the exact command may appear.
    EXPECT_EQ(post.Out.find("post-document"), std::string::npos);
    EXPECT_NE(cli.Run({"--help"}).Out.find("change-subject"), std::string::npos);
}

TEST_F(CliCommandLineTest, JsonDocumentsKeepTheirContract) {
    const json companies = Parsed(Run(kAna, {"--json", "companies"}));
    EXPECT_EQ(companies["ok"], true);
    EXPECT_TRUE(companies["user"].is_number()) << companies.dump();
    // Runs through cli.Run with no user given, unlike the companies call above: status has to
    // answer without one.
    const json status = Parsed(cli.Run({"--json", "status"}));
    EXPECT_TRUE(status["serverVersion"].is_number());
    EXPECT_EQ(status["ok"], true);

    const json topics = Parsed(Run(kBruno, {"--json", "--company", "2", "topics", "1"}));
    const json row = FindKey(topics["topics"], kBrunosTopic);
    ASSERT_FALSE(row.is_null());
    // regex_match has to consume the whole value, so 2025-03-05T14:00:00.000 passes, while the
    // same time without milliseconds or with a trailing Z fails.
    const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3})");
    EXPECT_TRUE(std::regex_match(row["createdIso"].get<std::string>(), iso)) << row.dump();
    EXPECT_TRUE(std::regex_match(row["lastMessageIso"].get<std::string>(), iso)) << row.dump();

    // A refusal whose system text ends in a carriage return.
    const CliResult refused = Run(kDaniel, {"--json", "--company", "12", "topics", "1"});
    // A refusal by the system is exit 1, apart from the 64 of a mistake on the command line; the
    // JSON report is still written to standard output.
    EXPECT_EQ(refused.Exit, 1);
    const json report = json::parse(refused.Out);
    EXPECT_EQ(report["ok"], false);
    for (const json& message : report["messages"])
        EXPECT_EQ(message.get<std::string>().find('\r'), std::string::npos) << report.dump();
    EXPECT_EQ(report["messages"][0], "Empresa n\xC3\xA3o encontrada.");
}

TEST_F(CliCommandLineTest, ReadReportsTheFiguresAsTheyStandAfterTheRead) {
    // Bruno's post leaves Ana something unread. Without it, the zero expected after the read could
    // hold even if read marked nothing.
    ASSERT_EQ(Run(kBruno, {"--company", "2", "post", "1", kBrunosTopic, "Nova guia"}).Exit, 0);
    const json before = Parsed(Run(kAna, {"--json", "--company", "2", "topics", "1"}));
    ASSERT_GT(FindKey(before["topics"], kBrunosTopic)["unread"].get<int>(), 0);

    // The order matters: read comes between the two lists, so its own figures are compared with a
    // list fetched afterwards and cannot be those from before the messages were marked.
    const json read = Parsed(Run(kAna, {"--json", "--company", "2", "read", "1", kBrunosTopic}));
    const json after = Parsed(Run(kAna, {"--json", "--company", "2", "topics", "1"}));
    const json listed = FindKey(after["topics"], kBrunosTopic);
    EXPECT_EQ(read["topic"]["unread"], 0);
    // The count reported for the topic has to match the messages returned in the same document.
    EXPECT_EQ(read["topic"]["messages"], read["messages"].size());
    for (const char* field : {"messages", "unread", "lastMessage", "lastMessageIso"})
        EXPECT_EQ(read["topic"][field], listed[field]) << field;
    // Messages come oldest first, so the last element must carry the time the topic reports for
    // its last message.
    EXPECT_EQ(read["topic"]["lastMessageIso"], read["messages"].back()["whenIso"]);
}

TEST_F(CliCommandLineTest, TopicFiltersAreTheListWindows) {
    // Makes sure that Ana has at least one unread topic before the filter is tried.
    ASSERT_EQ(Run(kBruno, {"--company", "2", "post", "1", kBrunosTopic, "Para Ana"}).Exit, 0);
    const json unread = Parsed(Run(kAna, {"--json", "--company", "1", "topics", "1", "--unread"}));
    // An empty list would let the loop below pass without checking a row; the same guard stands
    // before the other loops over filtered lists.
    ASSERT_FALSE(unread["topics"].empty());
    for (const json& row : unread["topics"])
        EXPECT_GT(row["unread"].get<int>(), 0);
    const json current =
        Parsed(Run(kAna, {"--json", "--company", "2", "topics", "1", "--current-company"}));
    ASSERT_FALSE(current["topics"].empty());
    for (const json& row : current["topics"])
        EXPECT_EQ(row["company"], 2);
    // --company 2 alone does not narrow the list: the same call without --current-company must
    // return more rows, which shows that the filter left some out.
    const json all = Parsed(Run(kAna, {"--json", "--company", "2", "topics", "1"}));
    EXPECT_GT(all["topics"].size(), current["topics"].size());
}

TEST_F(CliCommandLineTest, CodeListsOfferWhatTheCommandsTake) {
    const json subjects = Parsed(Run(kBruno, {"--json", "subjects"}));
    ASSERT_FALSE(subjects["subjects"].empty());
    // Bruno is offered subjects of one department only, so a single row from another department
    // fails the test.
    for (const json& subject : subjects["subjects"])
        EXPECT_EQ(subject["departmentName"], "Fiscal") << subject.dump();
    const json identifiers = Parsed(Run(kAna, {"--json", "identifiers"}));
    // One entry with code 1000 is enough, wherever it stands in the list; the library call below
    // then uses that same code as its filter.
    bool payroll = false;
    for (const json& identifier : identifiers["identifiers"])
        payroll = payroll || identifier["code"] == 1000;
    EXPECT_TRUE(payroll) << identifiers.dump();

    const json library =
        Parsed(Run(kAna, {"--json", "--company", "1", "library", "--identifier", "1000"}));
    ASSERT_FALSE(library["files"].empty());
    for (const json& file : library["files"])
        EXPECT_EQ(file["identifier"], 1000);
}

TEST_F(CliCommandLineTest, ArchiveDeleteAndChangeSubjectFollowTheListsRules) {
    EXPECT_FALSE(FindKey(Parsed(Run(kAna, {"--json", "--company", "1", "archives", "1"}))["topics"],
                         kArchivedTopic)
                     .is_null());

    // Works on a topic made here, so the deletion further down does not take away one of the
    // demo's. The period is given as year and month.
    const json created = Parsed(Run(kAna, {"--json", "--company", "1", "new-topic", "1",
                                           "--subject", "1000", "--period", "2025-11"}));
    const std::string key = created["key"];
    // Only the author changes the subject; the question of a deletion is
    // answered no without --yes.
    EXPECT_EQ(
        Run(kDaniel, {"--company", "1", "change-subject", "1", key, "--complement", "x"}).Exit, 1);
    const json changed = Parsed(Run(kAna, {"--json", "--company", "1", "change-subject", "1", key,
                                           "--complement", "Segunda via"}));
    EXPECT_EQ(changed["complement"], "Segunda via");
    // Without --yes the command exits with 1 and must leave the topic alone; the deletion with
    // --yes that follows needs it still to be there.
    const CliResult declined = Run(kAna, {"--company", "1", "delete", "1", key});
    EXPECT_EQ(declined.Exit, 1);
    // The literal holds its accented letter as the single byte E3, not as UTF-8 like the other
    // texts here, so it passes through Shown before it is looked for in the output.
    EXPECT_NE(declined.Err.find(Shown("Confirma Exclus\xE3o ?")), std::string::npos);
    ASSERT_EQ(Run(kAna, {"--company", "1", "delete", "1", key, "--yes"}).Exit, 0);
    EXPECT_TRUE(
        FindKey(Parsed(Run(kAna, {"--json", "--company", "1", "topics", "1"}))["topics"], key)
            .is_null());

    // Archiving: Bruno may not; Ana may, once she says yes.
    EXPECT_EQ(Run(kBruno, {"--company", "2", "archive", "1", kBrunosTopic, "--yes"}).Exit, 1);
    // The same call is repeated with --yes below and succeeds, so this exit 1 comes from the
    // unanswered question, not from a missing right as in Bruno's case.
    ASSERT_EQ(Run(kAna, {"--company", "2", "archive", "1", kBrunosTopic}).Exit, 1);
    const CliResult archived = Run(kAna, {"--company", "2", "archive", "1", kBrunosTopic, "--yes"});
    ASSERT_EQ(archived.Exit, 0) << archived.Err;
    EXPECT_TRUE(FindKey(Parsed(Run(kAna, {"--json", "--company", "2", "topics", "1"}))["topics"],
                        kBrunosTopic)
                    .is_null());
    // Archiving moves the topic: it has to be gone from topics and present in archives, since
    // either check alone would also accept a lost or a copied topic.
    EXPECT_FALSE(FindKey(Parsed(Run(kAna, {"--json", "--company", "2", "archives", "1"}))["topics"],
                         kBrunosTopic)
                     .is_null());
}

// What read prints is what the other commands take: "#N" as a message
// number; a search needs no section; the writer of an announcement does not
// see it as new; counts are singular at one.
TEST_F(CliCommandLineTest, WhatReadPrintsIsWhatTheOtherCommandsTake) {
    // The searched word is in the file's name and in the message text, yet the search below must
    // count one message, not two hits.
    const auto file = WriteFile("xilofone.txt", "notas");
    const json posted = Parsed(Run(kAna, {"--json", "--company", "2", "post", "1", kBrunosTopic,
                                          "Partitura do xilofone", "--attach", file.string()}));
    // Rebuilds the form that read prints: a posted number 5 becomes "#5", which download must
    // accept as it stands.
    const std::string number = "#" + std::to_string(posted["number"].get<int>());
    const auto folder = files.Path() / "got";
    // A new folder, so the file read back from it can only have come from the download.
    std::filesystem::create_directories(folder);
    const CliResult download =
        Run(kAna, {"--company", "2", "download", "1", kBrunosTopic, number, "1", folder.string()});
    EXPECT_EQ(download.Exit, 0) << download.Err;
    EXPECT_EQ(ReadFile(folder / "xilofone.txt"), "notas");

    // No section is named, so the answer must cover all three.
    const json everywhere = Parsed(Run(kAna, {"--json", "--company", "2", "search", "xilofone"}));
    EXPECT_EQ(everywhere["sections"].size(), 3u) << everywhere.dump();
    ASSERT_EQ(everywhere["found"], 1) << everywhere.dump();
    EXPECT_EQ(everywhere["messages"][0]["topic"], kBrunosTopic);
    const CliResult text = Run(kAna, {"--company", "2", "search", "xilofone"});
    EXPECT_NE(text.Out.find("1 Mensagem Encontrada."), std::string::npos) << text.Out;

    // Ana's document announces itself; to her the announcement is not new.
    const auto guide = WriteFile("folha.pdf", "%PDF-1.4");
    // The document is filed by Ana, and the returned topic key is then read in section 3 by her
    // and by Daniel.
    const json filed =
        Parsed(Run(kAna, {"--json", "--company", "1", "post-document", guide.string(),
                          "--identifier", "1000", "--period", "2025-08"}));
    ASSERT_EQ(filed["announced"], true) << filed.dump();
    const std::string announcement = filed["topic"];
    const json own = Parsed(Run(kAna, {"--json", "--company", "1", "read", "3", announcement}));
    EXPECT_EQ(own["messages"].back()["new"], false);
    const json other =
        Parsed(Run(kDaniel, {"--json", "--company", "1", "read", "3", announcement}));
    // Daniel reads after Ana and still gets the message as new, so the mark is kept per user and
    // her reading does not clear his.
    EXPECT_EQ(other["messages"].back()["new"], true);
}

// A key the shell cut at its "$" is named as such, with the cure.
TEST_F(CliCommandLineTest, AKeyTheShellAteIsExplained) {
    // Unquoted, a key such as $CNV$_001003... is two unset variables to the shell, and the word
    // vanishes. The command is left with the section alone, which is what this call passes.
    const CliResult cut = Run(kAna, {"read", "mensagens"});
    EXPECT_EQ(cut.Exit, 64);
    EXPECT_NE(cut.Err.find("single quotes: read mensagens '$CNV$_...'"), std::string::npos)
        << cut.Err;
}

}  // namespace
}  // namespace kovra::testing_support

// kovra-cli from the outside: a conversation with an attachment goes from one
// user to another and is marked read by reading it, a document posted to the
// library announces itself, the search finds both, and both come back whole;
// each command works for the company chosen for it; --json documents parse.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/cli_fixture.h"

namespace kovra::testing_support {
namespace {

// The entry of a JSON array whose field has the value; null when none.
json Find(const json& list, const std::string& field, const json& value) {
    for (const json& item : list) {
        if (item.value(field, json()) == value) return item;
    }
    return json();
}

bool FoundMessage(const json& search, const std::string& topic, int number) {
    for (const json& m : search["messages"]) {
        if (m["topic"] == topic && m["number"] == number) return true;
    }
    return false;
}

using CliEndToEndTest = CliTest;

TEST_F(CliEndToEndTest, AMessageAndADocumentTravelBetweenUsersAndComeBackWhole) {
    const std::vector<std::string> ana1 = {"--company", "1", "--json"};
    const auto withCompany = [](std::vector<std::string> args) {
        args.insert(args.begin(), {"--company", "1", "--json"});
        return args;
    };

    // Ana opens a conversation about company 1's payroll and writes in it,
    // with a file whose name and bytes are anything but plain.
    const json topic =
        Parsed(Run(kAna, withCompany({"new-topic", "mensagens", "--subject", "1000", "--period",
                                      "2025-07", "--complement", "Rescis\xC3\xA3o de julho"})));
    const std::string key = topic["key"];
    EXPECT_TRUE(key.starts_with("$CNV$_001000_000001_20250700_USRCTB00001_")) << key;
    EXPECT_EQ(topic["complement"], "Rescis\xC3\xA3o de julho");
    EXPECT_EQ(topic["departmentName"], "Pessoal");

    const std::string attachment = RandomBytes(300000);
    const auto attached = WriteFile("rescis\xC3\xA3o.bin", attachment);
    const json posted = Parsed(
        Run(kAna, withCompany({"post", "mensagens", key, "Segue a rescis\xC3\xA3o.\nConfira.",
                               "--attach", attached.string()})));
    EXPECT_EQ(posted["number"], 1);

    // Daniel sees it unread; reading it marks it read, as the window does.
    json danielsTopics = Parsed(Run(kDaniel, withCompany({"topics", "mensagens"})));
    json row = Find(danielsTopics["topics"], "key", key);
    ASSERT_FALSE(row.is_null()) << danielsTopics.dump();
    EXPECT_EQ(row["messages"], 1);
    EXPECT_EQ(row["unread"], 1);

    const json read = Parsed(Run(kDaniel, withCompany({"read", "mensagens", key})));
    ASSERT_EQ(read["messages"].size(), 1u);
    const json& message = read["messages"][0];
    EXPECT_EQ(message["text"], "Segue a rescis\xC3\xA3o.\r\nConfira.");
    EXPECT_EQ(message["author"], "USRCTB00001");
    EXPECT_EQ(message["authorName"], "ANA PAULA FERREIRA");
    EXPECT_EQ(message["leadingIcon"], 203);
    EXPECT_EQ(message["new"], true);
    ASSERT_EQ(message["attachments"].size(), 1u);
    EXPECT_EQ(message["attachments"][0]["name"], "rescis\xC3\xA3o.bin");
    EXPECT_EQ(message["attachments"][0]["size"], 300000);

    danielsTopics = Parsed(Run(kDaniel, withCompany({"topics", "mensagens"})));
    EXPECT_EQ(Find(danielsTopics["topics"], "key", key)["unread"], 0);
    const json again = Parsed(Run(kDaniel, withCompany({"read", "mensagens", key})));
    EXPECT_EQ(again["messages"][0]["new"], false);

    // Ana files the payroll in company 1's library; its identifier names a
    // subject, so the posting announces it.
    const std::string document = "%PDF-1.4\n" + RandomBytes(50000);
    const auto documentFile = WriteFile("folha.pdf", document);
    const json filed = Parsed(
        Run(kAna, withCompany({"post-document", documentFile.string(), "--identifier", "1000",
                               "--period", "2025-07", "--description", "Mensalistas"})));
    const std::string documentKey = filed["key"];
    EXPECT_TRUE(documentKey.starts_with("1000__20250700_")) << documentKey;
    EXPECT_EQ(filed["uploaded"], true);
    EXPECT_EQ(filed["announced"], true);
    const std::string announcement = filed["topic"];
    EXPECT_TRUE(announcement.starts_with("$ANC$_001000_000001_20250700_USRCTB00001_"))
        << announcement;

    // The search finds both, accents or not.
    const json inMessages = Parsed(Run(kDaniel, withCompany({"search", "mensagens", "rescisao"})));
    EXPECT_TRUE(FoundMessage(inMessages, key, 1)) << inMessages.dump();
    const json inAnnouncements =
        Parsed(Run(kDaniel, withCompany({"search", "anuncios", "MENSALISTAS"})));
    EXPECT_TRUE(FoundMessage(inAnnouncements, announcement, filed["number"]))
        << inAnnouncements.dump();
    const json announced = Parsed(Run(kDaniel, withCompany({"read", "anuncios", announcement})));
    EXPECT_EQ(announced["messages"][0]["fileLink"], documentKey);

    // Both come back byte for byte.
    const auto downloads = files.Path() / "downloads";
    std::filesystem::create_directories(downloads);
    const json got = Parsed(
        Run(kDaniel, withCompany({"download", "mensagens", key, "1", "1", downloads.string()})));
    EXPECT_EQ(std::filesystem::path(std::string(got["file"])).parent_path(), downloads);
    EXPECT_TRUE(ReadFile(downloads / "rescis\xC3\xA3o.bin") == attachment);
    const json fetched =
        Parsed(Run(kDaniel, withCompany({"fetch", documentKey, downloads.string()})));
    EXPECT_EQ(fetched["size"], document.size());
    EXPECT_TRUE(ReadFile(std::string(fetched["file"])) == document);
}

// --company steers one command only; only "company use" changes what later
// commands work for; a write names its company and never takes the first of
// several by default.
TEST_F(CliEndToEndTest, EachCommandWorksForTheCompanyChosenForIt) {
    const auto document = WriteFile("guia.pdf", "%PDF-1.4\n" + RandomBytes(100));
    const std::vector<std::string> postDocument = {
        "post-document", document.string(), "--identifier", "1002",
        "--period",      "2024-03",         "--subject",    "0"};
    const auto with = [](std::vector<std::string> front, const std::vector<std::string>& rest) {
        front.insert(front.begin(), "--json");
        front.insert(front.end(), rest.begin(), rest.end());
        return front;
    };
    // Ana's first company by name, the one a read without a choice shows.
    const int first = Parsed(Run(kAna, {"--json", "companies"}))["companies"][0]["code"];
    ASSERT_NE(first, 2);
    ASSERT_NE(first, 5);

    struct Step {
        DemoUser User;
        std::vector<std::string> Args;
        int Exit;
        int Company;  // the company the document names; 0 for a refusal
    };
    const Step steps[] = {
        // A read with --company, then a write without it: refused, not company 2.
        {kAna, with({"--company", "2"}, {"library"}), 0, 2},
        {kAna, with({}, postDocument), 1, 0},
        {kAna, with({}, {"new-topic", "mensagens", "--subject", "1000", "--period", "2025-07"}), 1,
         0},
        {kAna, with({}, {"library"}), 0, first},
        // The remembered company changes through "company use" alone.
        {kAna, with({}, {"company"}), 0, 0},
        {kAna, with({}, {"company", "use", "5"}), 0, 5},
        {kAna, with({}, {"company"}), 0, 5},
        {kAna, with({}, postDocument), 0, 5},
        {kAna, with({"--company", "1"}, postDocument), 0, 1},
        {kAna, with({}, {"library"}), 0, 5},
        // It is Ana's: Daniel has four companies and none remembered.
        {kDaniel, with({}, postDocument), 1, 0},
        {kAna, with({}, {"company", "use", "99"}), 1, 0},
        {kAna, with({}, {"company"}), 0, 5},
    };
    for (const Step& step : steps) {
        const CliResult result = Run(step.User, step.Args);
        std::string line;
        for (const std::string& arg : step.Args)
            line += arg + " ";
        ASSERT_EQ(result.Exit, step.Exit) << line << "\n" << result.Err;
        const json document = json::parse(result.Out);
        if (step.Exit != 0) {
            EXPECT_NE(std::string(document["messages"][0])
                          .find(step.Args.back() == "99" ? "Empresa n" : "no company chosen"),
                      std::string::npos)
                << line << document.dump();
            continue;
        }
        EXPECT_EQ(document["company"], step.Company) << line;
    }

    // The text names the company too.
    const CliResult posted = Run(kAna, {"post-document", document.string(), "--identifier", "1002",
                                        "--period", "2024-04", "--subject", "0"});
    EXPECT_EQ(posted.Exit, 0) << posted.Err;
    EXPECT_NE(posted.Out.find("\n  Empresa: 5 "), std::string::npos) << posted.Out;
}

TEST_F(CliEndToEndTest, JsonDocumentsParseAndCarryTheSystemsTexts) {
    const json status = Parsed(cli.Run({"--json", "status"}));
    EXPECT_EQ(status["active"], true);
    EXPECT_EQ(status["serverName"], "KOVRA SERVIDOR DE DADOS OFICINA");
    EXPECT_EQ(status["status"].back(), "Cliente Ativo");

    const json companies = Parsed(Run(kDaniel, {"--json", "companies"}));
    EXPECT_EQ(companies["companies"].size(), 4u);
    EXPECT_EQ(Find(companies["companies"], "code", 4)["name"],
              Shown("CL\xCDNICA ODONTOL\xD3GICA SORRISO LTDA"));

    for (const char* section : {"1", "2", "3"}) {
        const json topics = Parsed(Run(kAna, {"--json", "--company", "1", "topics", section}));
        EXPECT_TRUE(topics["topics"].is_array()) << section;
    }
    const json library = Parsed(Run(kAna, {"--json", "--company", "2", "library"}));
    EXPECT_EQ(library["files"].size(), 2u);

    // A refusal is a document too, with the system's words.
    const CliResult refused = Run(kAna, {"--json", "--company", "99", "library"});
    EXPECT_EQ(refused.Exit, 1);
    const json error = json::parse(refused.Out);
    EXPECT_EQ(error["ok"], false);
    EXPECT_EQ(error["exit"], 1);
    // Messages are lines: the system's carriage returns do not reach the document.
    EXPECT_EQ(error["messages"][0], Shown("Empresa n\xE3o encontrada."));
}

}  // namespace
}  // namespace kovra::testing_support

// kovra-cli refusing: the system's rules answer exit 1 with the system's own
// message on stderr; questions are answered no unless --yes is given, and a
// download does not replace a local file without it; a data
// server that cannot be reached, is not the office's, or does not accept the
// workstation answers exit 2; and an attachment name made up by a hostile
// peer never leads a download out of the folder asked for.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "dataclient/tcd.h"
#include "messaging/kovra_conversa_regras.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_gerente_conversa.h"
#include "tests/cli/cli_fixture.h"

namespace kovra::testing_support {
namespace {

// One command line that must be refused: who runs it, with which arguments, and the text expected
// on stderr.
struct RefusalCase {
    DemoUser User;
    std::vector<std::string> Args;
    std::string Message;  // cp1252, a part of stderr
};

using CliRefusalsTest = CliTest;

// Each case is a separate login and run. The first ones fail at the login itself, the later ones
// at a company, department, date or document rule, and all must look the same to a script: exit 1,
// the message on stderr, nothing on stdout.
TEST_F(CliRefusalsTest, RulesRefuseWithExitOneAndTheSystemsMessage) {
    const std::string guide = WriteFile("guia.pdf", "%PDF-1.4 guia").string();
    // Some messages are split into two literals because a hex escape takes in every hex digit that
    // follows: "\xF5es" would read the e as part of the number. The date 2023-02-29 is refused
    // because 2023 is not a leap year, and company 12 because Daniel has companies 1 to 4.
    const RefusalCase cases[] = {
        {{1, "ana12"}, {"companies"}, "Senha incorreta."},
        {{1, ""}, {"companies"}, "Senha n\xE3o informada."},
        {{99, "x"}, {"companies"}, "Usu\xE1rio n\xE3o encontrado."},
        {kCarla, {"companies"}, "Usu\xE1rio n\xE3o Habilitado a Acessar o Sistema de Mensagens."},
        {kDaniel, {"--company", "12", "topics", "1"}, "Empresa n\xE3o encontrada."},
        // Bruno's conversation is Fiscal: Daniel's list does not hold it.
        {kDaniel,
         {"--company", "1", "read", "mensagens", kBrunosTopic},
         "T\xF3pico n\xE3o localizado."},
        {kDaniel,
         {"--company", "2", "post", "1", kBrunosTopic, "intruso"},
         "T\xF3pico n\xE3o localizado."},
        {kDaniel,
         {"--company", "1", "new-topic", "notificacoes", "--subject", "1000", "--period",
          "2025-07"},
         "Notifica\xE7\xF5"
         "es Recebidas"},
        // Subject 1000 is Pessoal: not offered to Bruno.
        {kBruno,
         {"--company", "1", "new-topic", "1", "--subject", "1000", "--period", "2025-07"},
         "Assunto n\xE3o encontrado."},
        {kDaniel,
         {"--company", "1", "new-topic", "1", "--subject", "1003", "--period", "2023-02-29"},
         "Dia de Refer\xEAncia n\xE3o informado ou inv\xE1lido."},
        // Company 1 has a payroll of May 2025 already; the question is
        // answered no.
        {kAna,
         {"--company", "1", "post-document", guide, "--identifier", "1000", "--period", "2025-05"},
         "Registro j\xE1 inclu\xED"
         "do com a mesma chave."},
        // The built-in INSS guide (Pessoal) names the built-in subject 4,
        // which has no department.
        {kAna,
         {"--company", "1", "post-document", guide, "--identifier", "1", "--period", "2025-06"},
         "Assunto Kovra (4) com Departamento (N\xE3o Informado) diferente do informado."},
        {kAna,
         {"--company", "1", "post-document", guide, "--identifier", "777", "--period", "2025-05"},
         "Identificador n\xE3o encontrado."},
        {kAna, {"--company", "1", "fetch", "1__NADA"}, "Arquivo para download n\xE3o encontrado."},
    };
    for (const RefusalCase& c : cases) {
        const CliResult result = Run(c.User, c.Args);
        EXPECT_EQ(result.Exit, 1) << c.Args.back() << "\n" << result.Err;
        // The expected text is cp1252 while stderr is UTF-8, so it goes through Shown before the
        // search.
        EXPECT_NE(result.Err.find(Shown(c.Message)), std::string::npos) << c.Args.back() << "\n"
                                                                        << result.Err;
        EXPECT_EQ(result.Out, "") << c.Args.back();
    }
    // Without a subject the guide is filed, and nothing is announced.
    const json filed =
        Parsed(Run(kAna, {"--json", "--company", "1", "post-document", guide, "--identifier", "1",
                          "--period", "2025-06", "--subject", "0"}));
    // Same guide, company and period as the refused case above; only the subject 0 differs, which
    // shows that the refusal came from the announcement's subject and not from the document.
    EXPECT_EQ(filed["uploaded"], true);
    EXPECT_EQ(filed["announced"], false);
}

// Runs one new-topic command three times: the first creates the conversation, the second is asked
// about the duplicate and declines, the third accepts through --yes. No answer is typed, as the
// standard input is /dev/null.
TEST_F(CliRefusalsTest, QuestionsAreAnsweredNoUnlessYesIsGiven) {
    const std::vector<std::string> newTopic = {"--company", "1",    "new-topic", "1",
                                               "--subject", "1000", "--period",  "2025-08"};
    ASSERT_EQ(Run(kAna, newTopic).Exit, 0);
    const CliResult declined = Run(kAna, newTopic);
    EXPECT_EQ(declined.Exit, 1);
    // The question and the answer taken for it are both written to stderr, so a log shows why the
    // command stopped.
    EXPECT_NE(declined.Err.find(Shown("Incluir mesmo assim ?\n-> n\xE3o")), std::string::npos)
        << declined.Err;

    std::vector<std::string> confirmed = newTopic;
    confirmed.push_back("--yes");
    const CliResult accepted = Run(kAna, confirmed);
    EXPECT_EQ(accepted.Exit, 0) << accepted.Err;
    EXPECT_NE(accepted.Err.find("-> sim"), std::string::npos);
    const json topics = Parsed(Run(kAna, {"--json", "--company", "1", "topics", "1"}));
    // Keys hold the subject and the company in six digits and then the period, so subject 1000,
    // company 1 and 2025-08 give 001000_000001_20250800.
    int august = 0;
    for (const json& t : topics["topics"])
        august += std::string(t["key"]).starts_with("$CNV$_001000_000001_20250800_") ? 1 : 0;
    // The first run and the confirmed one: the declined run must have left no conversation behind.
    EXPECT_EQ(august, 2);
}

// The cases go from a server that rejects the token, through one with an unexpected name, to one
// that is gone. Stopping comes last because the earlier cases need the server running.
TEST_F(CliRefusalsTest, ServersThatCannotServeTheWorkstationExitWithTwo) {
    // A second CliProcess has its own folder, so spoiling its installation settings leaves the
    // fixture's cli usable for the last part.
    CliProcess wrongToken(server);
    wrongToken.WriteInstallation("WRONGTOKEN0000000000000", "KOVRA SERVIDOR DE DADOS OFICINA");
    CliResult result = wrongToken.As(kAna.Number, kAna.Password, {"companies"});
    EXPECT_EQ(result.Exit, 2);
    EXPECT_NE(result.Err.find("ACCESS_TOKEN"), std::string::npos) << result.Err;

    // Here the token is right and only the expected name differs; the message quotes the name the
    // server gave.
    CliProcess otherName(server);
    otherName.WriteInstallation(server.Token(), "OUTRO SERVIDOR");
    result = otherName.As(kAna.Number, kAna.Password, {"companies"});
    EXPECT_EQ(result.Exit, 2);
    EXPECT_NE(result.Err.find("Servidor de Dados (KOVRA SERVIDOR DE DADOS OFICINA) incorreto."),
              std::string::npos)
        << result.Err;

    server.Stop();
    result = cli.Run({"status"});
    EXPECT_EQ(result.Exit, 2);
    // The status line still goes to stdout when the connection fails, while the reason goes to
    // stderr.
    EXPECT_EQ(result.Out, "Cliente INATIVO\n");
    EXPECT_NE(result.Err.find(Shown("Conex\xE3o recusada ou servidor n\xE3o encontrado")),
              std::string::npos)
        << result.Err;
    result = Run(kAna, {"--json", "topics", "1"});
    EXPECT_EQ(result.Exit, 2);
    // With --json a failure also prints a document, and its exit field repeats the process's exit
    // code.
    EXPECT_EQ(json::parse(result.Out)["exit"], 2);
}

TEST_F(CliRefusalsTest, TheCommandLineOverridesTheWorkstationsServer) {
    CliProcess elsewhere(server);
    // The workstation's settings name a port where nobody listens.
    std::ofstream(elsewhere.DataDir() / "propriedadesclientedados.ini", std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=1\r\n";
    // This failure proves that the port in the settings is really used; without it, the success
    // below would say nothing about the override.
    EXPECT_EQ(elsewhere.Run({"status"}).Exit, 2);
    // The constructor's installation settings are still in place, so the token and the server name
    // match once the address is corrected.
    const CliResult result =
        elsewhere.Run({"status", "--server", "127.0.0.1", "--port", std::to_string(server.Port())});
    EXPECT_EQ(result.Exit, 0) << result.Err;
    EXPECT_NE(result.Out.find("Porta : " + std::to_string(server.Port())), std::string::npos);
}

// Ana's workstation with a doctored program, which writes into one of her
// conversations what kovra-cli would never send.
class DoctoredWorkstation {
  public:
    // Connects, opens the messages section, finds the conversation by its key and opens it, in
    // that order, since each step uses the result of the one before. Failures are recorded with
    // EXPECT because ASSERT cannot be used in a constructor; opened_ then tells the other methods
    // whether there is a conversation to work on.
    DoctoredWorkstation(const DataServerProcess& server, const CliProcess& cli,
                        const std::string& key) {
        client_.SetWorkingFolder(cli.DataDir());
        client_.Installation().AccessToken = server.Token();
        client_.Activate();
        // The connection advances only while ProcessEvents is called, so the loop pumps it, for 30
        // seconds at most. Leaving the loop does not mean success, hence the check of Accepted.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client_.Connecting() && std::chrono::steady_clock::now() < deadline)
            client_.ProcessEvents();
        EXPECT_TRUE(client_.Accepted());
        EXPECT_TRUE(sections_.OpenSectionTable(section_, false));
        const int32_t at = section_.Active->FindConversation(key);
        EXPECT_GE(at, 0);
        if (at < 0) return;
        row_ = section_.Active->Entry(at);
        // The logged-in user is filled in by hand, with no password: the program plays Ana instead
        // of logging her in.
        ana_.User = {0, 0, UserKey(1), "ANA PAULA FERREIRA"};
        conversation_.SetUser(ana_);
        conversation_.SetConversationTable(*section_.Active, *section_.ActiveLock);
        conversation_.SetConversation(row_);
        opened_ = conversation_.Open();
        EXPECT_TRUE(opened_);
    }
    // Undoes the constructor in reverse, the conversation before its section, and closes the
    // conversation only if it was opened. The members are still alive while this body runs.
    ~DoctoredWorkstation() {
        if (opened_) conversation_.Close();
        sections_.CloseSectionTable(section_, false);
    }
    DoctoredWorkstation(const DoctoredWorkstation&) = delete;
    DoctoredWorkstation& operator=(const DoctoredWorkstation&) = delete;

    // Returns the number of the new message, or 0 when the conversation did not open, so a
    // caller's check on the number fails too.
    int32_t Post(const MessageEditor& edit) { return opened_ ? conversation_.Post(edit) : 0; }
    bool SetComplement(const std::string& complement) {
        return ChangeConversation(*section_.Active, ana_, row_, [&](tRegKovraConversa& record) {
            record.SubjectComplement = complement;
            return true;
        });
    }

  private:
    // The order of these members matters: sections_ and conversation_ hold a pointer to client_,
    // and section_ refers into sections_. Being declared first, client_ is built first and
    // destroyed last.
    TCD client_;
    tBlocoRegKovraConversasCtb sections_{&client_};
    tKovraSecaoConversas& section_ =
        *sections_.SectionByTable(tBlocoRegKovraConversasCtb::kMessages);
    tKovraUsuarioLogado ana_;
    tRegKovraConversa row_;
    tKovraGerenteConversa conversation_{&client_};
    bool opened_ = false;
};

// A message whose attachments carry names meant to climb out of the
// download folder.
void PostHostileAttachments(const DataServerProcess& server, const CliProcess& cli,
                            const std::string& key) {
    DoctoredWorkstation ana(server, cli, key);
    const int32_t number = ana.Post([](tKovraMensagemIndividual& m) {
        m.Text = "anexos";
        m.Attachments.AddContent("..\\..\\fora.txt", "um");
        m.Attachments.AddContent("../../fora.txt", "dois");
        m.Attachments.AddContent("..", "tres");
        return true;
    });
    // The conversation already holds the message "primeira", so this one is number 2, which the
    // download commands and the name anexo_2_3 rely on.
    EXPECT_EQ(number, 2);
}

// Ana's doctored workstation stores the names, and Daniel downloads them with the ordinary
// kovra-cli, so it is the receiving side that is tested.
TEST_F(CliRefusalsTest, HostileAttachmentNamesStayInsideTheDownloadFolder) {
    const std::string key = Parsed(Run(kAna, {"--json", "--company", "1", "new-topic", "1",
                                              "--subject", "1000", "--period", "2025-09"}))["key"];
    ASSERT_EQ(Run(kAna, {"--company", "1", "post", "1", key, "primeira"}).Exit, 0);
    PostHostileAttachments(server, cli, key);

    // The download folder sits three levels deep inside the test's folder, so a name that climbs
    // one, two or three levels still lands where the checks below can see it.
    const auto root = files.Path() / "a" / "b";
    const auto folder = root / "downloads";
    std::filesystem::create_directories(folder);
    // Slashes and backslashes become underscores, which turns both climbing names into the same
    // plain one. The name ".." holds no separator to replace and would mean the parent folder, so
    // it gives way to one made from the message and attachment numbers, 2 and 3.
    const std::string expected[] = {".._.._fora.txt", ".._.._fora.txt", "anexo_2_3"};
    const std::string bytes[] = {"um", "dois", "tres"};
    for (int n = 1; n <= 3; ++n) {
        // The first two names are the same: the second replaces the first.
        const json saved =
            Parsed(Run(kDaniel, {"--json", "--yes", "--company", "1", "download", "1", key, "2",
                                 std::to_string(n), folder.string()}));
        // Compares the full parent path, the name and the bytes, so that a file saved elsewhere or
        // under another attachment's content is noticed.
        const std::filesystem::path file = std::string(saved["file"]);
        EXPECT_EQ(file.parent_path(), folder);
        EXPECT_EQ(file.filename(), expected[n - 1]);
        EXPECT_EQ(ReadFile(file), bytes[n - 1]);
    }
    EXPECT_FALSE(std::filesystem::exists(files.Path() / "fora.txt"));
    EXPECT_FALSE(std::filesystem::exists(files.Path() / "a" / "fora.txt"));
    // The only entry in root must be the downloads folder itself; anything else would have climbed
    // out by one level.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root),
                            std::filesystem::directory_iterator()),
              1);
}

// A download onto a file that exists asks first; without --yes the file is
// kept and the command fails saying so, with --yes it is replaced.
TEST_F(CliRefusalsTest, DownloadsReplaceALocalFileOnlyWithYes) {
    const std::string key = Parsed(Run(kAna, {"--json", "--company", "1", "new-topic", "1",
                                              "--subject", "1000", "--period", "2025-10"}))["key"];
    const auto attached = WriteFile("recibo.txt", "o recibo do servidor");
    ASSERT_EQ(
        Run(kAna, {"--company", "1", "post", "1", key, "recibo", "--attach", attached.string()})
            .Exit,
        0);
    const auto document = WriteFile("folha.pdf", "%PDF a folha do servidor");
    const std::string documentKey = Parsed(
        Run(kAna, {"--json", "--company", "1", "post-document", document.string(), "--identifier",
                   "1000", "--period", "2025-10", "--description", "Mensalistas"}))["key"];

    const auto folder = files.Path() / "downloads";
    std::filesystem::create_directories(folder);
    // The same rule is checked for both ways of receiving a file: an attachment of a message and a
    // filed document.
    const struct {
        std::vector<std::string> Args;
        std::string Bytes;
    } cases[] = {
        {{"download", "1", key, "1", "1", folder.string()}, "o recibo do servidor"},
        {{"fetch", documentKey, folder.string()}, "%PDF a folha do servidor"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--json", "--company", "1"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        // The first download finds no such file, so it needs no --yes, and its JSON tells the path
        // the next runs must collide with.
        const std::filesystem::path file = std::string(Parsed(Run(kDaniel, args))["file"]);
        ASSERT_EQ(ReadFile(file), c.Bytes);
        // Different bytes mark the file as the user's own, so the later reads can tell a kept file
        // from a replaced one.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "local";

        // Skips the first argument, --json, so that the same command runs with plain output.
        std::vector<std::string> plain(args.begin() + 1, args.end());
        const CliResult kept = Run(kDaniel, plain);
        EXPECT_EQ(kept.Exit, 1) << kept.Err;
        EXPECT_EQ(ReadFile(file), "local");
        EXPECT_NE(kept.Err.find("Arquivo destino (" + file.string() +
                                ") j\xC3\xA1 existe.\n\nSubstituir ?\n-> n\xC3\xA3o"),
                  std::string::npos)
            << kept.Err;
        EXPECT_NE(kept.Err.find("Arquivo destino (" + file.string() +
                                ") n\xC3\xA3o substitu\xC3\xAD"
                                "do."),
                  std::string::npos)
            << kept.Err;
        // Both cases save into one folder, so it holds one file during the first and two during
        // the second. A higher count would mean that the declined download left a partial or
        // renamed copy.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  &c == &cases[0] ? 1 : 2);

        plain.push_back("--yes");
        const CliResult replaced = Run(kDaniel, plain);
        EXPECT_EQ(replaced.Exit, 0) << replaced.Err;
        EXPECT_EQ(ReadFile(file), c.Bytes);
    }
}

// Texts from the server carry escapes meant for the terminal (set the
// clipboard, clear the screen): plain output shows none of them; the JSON
// document keeps the texts as they are.
// Texts with terminal escapes cannot be typed into kovra-cli (the field
// checks refuse control characters), but a doctored workstation can store
// them; they reach the terminal harmless.
TEST_F(CliRefusalsTest, ServerTextsReachTheTerminalWithoutTheirEscapes) {
    // Mixes the escapes with ordinary words and a cp1252 accented letter; "pague" is what the
    // checks and the search look for.
    const std::string hostile = "pague\x1B]52;c;cm0gLXJmIH4=\x07 j\xE1\x1B[2J";
    const std::string key = Parsed(Run(kAna, {"--json", "--company", "1", "new-topic", "1",
                                              "--subject", "1000", "--period", "2025-11"}))["key"];
    {
        // The inner block closes the workstation, and with it the conversation and the section,
        // before the commands read what was stored.
        DoctoredWorkstation ana(server, cli, key);
        EXPECT_TRUE(ana.SetComplement(hostile));
        EXPECT_GT(ana.Post([&](tKovraMensagemIndividual& m) {
            m.Text = hostile;
            return true;
        }),
                  0);
    }
    // The three commands that list or show stored texts, run as Daniel, who did not write them.
    const std::vector<std::vector<std::string>> commands = {
        {"read", "1", key},
        {"topics", "1"},
        {"search", "1", "pague"},
    };
    for (const auto& command : commands) {
        std::vector<std::string> args = {"--company", "1"};
        args.insert(args.end(), command.begin(), command.end());
        const CliResult plain = Run(kDaniel, args);
        EXPECT_EQ(plain.Exit, 0) << plain.Err;
        // Without this check, a command that printed nothing of the hostile text would pass the
        // ones that follow.
        EXPECT_NE(plain.Out.find("pague"), std::string::npos) << command[0] << plain.Out;
        EXPECT_EQ(plain.Out.find('\x1B'), std::string::npos) << command[0] << plain.Out;
        EXPECT_EQ(plain.Out.find('\x07'), std::string::npos) << command[0] << plain.Out;
        EXPECT_EQ(plain.Err.find('\x1B'), std::string::npos) << command[0] << plain.Err;
    }
    const json read = Parsed(Run(kDaniel, {"--json", "--company", "1", "read", "1", key}));
    // The conversation was new, so the hostile message is the first one. JSON forbids raw control
    // characters inside strings, so a document that parses carries them in escaped form and the
    // parser restores them.
    EXPECT_EQ(read["messages"][0]["text"], Shown(hostile));
}

}  // namespace
}  // namespace kovra::testing_support

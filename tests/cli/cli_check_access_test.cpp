// kovra-cli against an office server that checks access (CHECK_ACCESS=1),
// with the installation file as workstation-settings writes it: the login
// goes to the server, which answers the system's validation messages; a
// wrong password makes the next try wait; each user works as before on
// what the windows show him.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/cli/cli_fixture.h"

namespace kovra::testing_support {
namespace {

namespace fs = std::filesystem;

// Runs kovra-cli as different demo users against a server of its own that has access checks
// switched on. The constructor starts the server, has the server program write the installation
// file and copies it to the client's configuration, so the client learns the mode the way a
// workstation would. Each Run is a separate process; what carries over between runs, such as the
// wait after a failed login, is kept outside it.
class CliCheckAccessTest : public testing::Test {
  protected:
    explicit CliCheckAccessTest(int loginDelayMs = 1)
        : server(DataServerProcess::Options{
              .Demo = true,
              .ExtraSettings = {"CHECK_ACCESS=1",
                                "LOGIN_DELAY_MS=" + std::to_string(loginDelayMs)}}),
          cli(server) {
        const auto result =
            RunDataServerProgram({"workstation-settings", server.OfficeDir().string()});
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        // Overwriting is allowed because the configuration folder may already hold an installation
        // file, and copy_file would otherwise fail.
        fs::copy_file(server.OfficeDir() / "installation.ini", cli.ConfigDir() / "installation.ini",
                      fs::copy_options::overwrite_existing);
    }

    CliResult Run(const DemoUser& user, const std::vector<std::string>& args) const {
        return cli.As(user.Number, user.Password, args);
    }
    // Expected texts are written in cp1252 and must be converted before they are searched for in
    // the program's output.
    static std::string Shown(std::string_view cp1252) { return cli::TerminalText(cp1252); }

    // Declared before cli, which is built from it: members are initialised in this order and
    // destroyed in reverse.
    DataServerProcess server;
    CliProcess cli;
};

TEST_F(CliCheckAccessTest, TheWorkstationSettingsAnnounceTheMode) {
    std::ifstream in(cli.ConfigDir() / "installation.ini");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("CHECK_ACCESS=1\n"), std::string::npos) << text;
}

TEST_F(CliCheckAccessTest, TheServerAnswersTheValidationMessages) {
    struct Case {
        DemoUser User;
        std::string Message;
    };
    const Case cases[] = {
        {{1, "ana12"}, "Senha incorreta."},
        {{1, ""}, "Senha n\xE3o informada."},
        {{6, "fabio123"}, "Usu\xE1rio n\xE3o encontrado."},
        {{99, "x"}, "Usu\xE1rio n\xE3o encontrado."},
        {kCarla, "Usu\xE1rio n\xE3o Habilitado a Acessar o Sistema de Mensagens."},
    };
    // With waits of 1, 2, 4 and 8 ms after four failures, a pause of 40 ms is enough even before
    // the fifth try.
    for (const Case& c : cases) {
        // Each failure makes the next try wait a little (1 ms, doubling).
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        const CliResult result = Run(c.User, {"companies"});
        EXPECT_EQ(result.Exit, 1) << c.Message << "\n" << result.Err;
        EXPECT_NE(result.Err.find(Shown(c.Message)), std::string::npos) << result.Err;
    }
}

TEST_F(CliCheckAccessTest, EachUserWorksOnWhatTheWindowsShowHim) {
    for (const DemoUser& user : {kAna, kBruno, kDaniel, DemoUser{5, "elisa123"}}) {
        const CliResult result = Run(user, {"--json", "companies"});
        EXPECT_EQ(result.Exit, 0) << user.Number << "\n" << result.Err;
    }
    const json companies = json::parse(Run(kDaniel, {"--json", "companies"}).Out);
    ASSERT_EQ(companies["companies"].size(), 4u);
    for (const auto& company : companies["companies"]) {
        EXPECT_GE(company["code"].get<int>(), 1);
        EXPECT_LE(company["code"].get<int>(), 4);
    }
    const CliResult topics = Run(kDaniel, {"--json", "--company", "1", "topics", "1"});
    EXPECT_EQ(topics.Exit, 0) << topics.Err;
    const CliResult library = Run(kAna, {"--json", "--company", "2", "library"});
    EXPECT_EQ(library.Exit, 0) << library.Err;
    EXPECT_EQ(json::parse(library.Out)["files"].size(), 2u);
}

class CliCheckAccessDelayTest : public CliCheckAccessTest {
  protected:
    // Long enough for a second process to start and try while the wait still runs.
    CliCheckAccessDelayTest() : CliCheckAccessTest(3000) {}
};

TEST_F(CliCheckAccessDelayTest, AWrongPasswordMakesTheNextTryWait) {
    EXPECT_EQ(Run({4, "errada"}, {"companies"}).Exit, 1);
    // The password is right this time, yet the try is refused because the wait is not over.
    const CliResult early = Run(kDaniel, {"companies"});
    EXPECT_EQ(early.Exit, 1);
    EXPECT_NE(early.Err.find("Tente novamente"), std::string::npos) << early.Err;
    // The wait of 3000 ms plus a margin of 100 ms, counted from the end of the refused try.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    const CliResult later = Run(kDaniel, {"companies"});
    EXPECT_EQ(later.Exit, 0) << later.Err;
}

}  // namespace
}  // namespace kovra::testing_support

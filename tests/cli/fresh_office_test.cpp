// A new office as its administrator makes it: init (not the demo office), the
// companies and users imported from CSV files, the server started, and the
// first session of a clerk with kovra-cli; the same with restricted company
// access, where each imported user sees exactly his companies.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace kovra::testing_support {
namespace {

namespace fs = std::filesystem;

// Every column, a CNPJ and a CPF with their punctuation, a fantasy name with
// an accent (UTF-8), and one company without the optional columns.
constexpr const char* kCompanies =
    "codigo;nome;nome_fantasia;cnpj;cidade;uf\n"
    "1;PADARIA BOM PAO LTDA;P\xC3\xA3o Quente;12.345.678/0001-95;Campinas;SP\n"
    "2;OFICINA RAPIDA ME;;98765432000110;Santos;SP\n"
    "3;JOAO DA SILVA;;123.456.789-09;;\n";

// A profile with the messaging right, and clerks of the Pessoal department:
// Marcos for companies 1 and 2, Julia for 2, Pedro for none.
constexpr const char* kUsers =
    "tipo,numero,nome,senha,perfil,departamentos,direitos,empresas\n"
    "perfil,1,ATENDIMENTO,,,,70,\n"
    "usuario,10,MARCOS LIMA,marcos1,1,1 2,,1 2\n"
    "usuario,11,JULIA COSTA,julia1,1,1,,2\n"
    "usuario,12,PEDRO ALVES,pedro1,1,1,,\n";

constexpr DemoUser kMarcos{10, "marcos1"};
constexpr DemoUser kJulia{11, "julia1"};
constexpr DemoUser kPedro{12, "pedro1"};

class FreshOfficeTest : public testing::Test {
  protected:
    explicit FreshOfficeTest(std::string initOption = {})
        : server(DataServerProcess::Options{
              .Demo = false, .ExtraSettings = {}, .Tls = false, .InitOption = initOption}),
          cli(server) {}

    // An admin command on the office: COMMAND DIR ARGS...
    ProgramResult Admin(const std::string& command, const std::vector<std::string>& args = {}) {
        std::vector<std::string> line = {command, server.OfficeDir().string()};
        line.insert(line.end(), args.begin(), args.end());
        return RunDataServerProgram(line);
    }

    std::string Csv(const std::string& name, const std::string& text) const {
        const fs::path path = files.Path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Both files imported while the server is stopped, as an administrator
    // sets up an office; the warnings of import-users answered.
    std::string ImportOffice() {
        server.Stop();
        const ProgramResult companies = Admin("import-companies", {Csv("e.csv", kCompanies)});
        EXPECT_EQ(companies.ExitCode, 0) << companies.Err;
        EXPECT_EQ(companies.Out, "imported 3 companies into EMPRESAS\n");
        const ProgramResult users = Admin("import-users", {Csv("u.csv", kUsers)});
        EXPECT_EQ(users.ExitCode, 0) << users.Err;
        EXPECT_EQ(users.Out,
                  "imported 3 users into USUARIOS, 1 profile into USUARIOSPERFIL, 3 company "
                  "access rows into USUARIOEMPRESAS\n");
        server.Restart();
        return users.Err;
    }

    CliResult Run(const DemoUser& user, const std::vector<std::string>& args) const {
        return cli.As(user.Number, user.Password, args);
    }
    static json Parsed(const CliResult& result) {
        EXPECT_EQ(result.Exit, 0) << result.Err;
        EXPECT_EQ(result.Err.find("N\xC3\xA3o foi poss\xC3\xADvel abrir"), std::string::npos)
            << result.Err;
        return json::parse(result.Out);
    }
    static std::vector<int> Codes(const json& companies) {
        std::vector<int> codes;
        for (const json& company : companies["companies"])
            codes.push_back(company["code"]);
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    TempFolder files;
    DataServerProcess server;
    CliProcess cli;
};

TEST_F(FreshOfficeTest, InitWritesTheAccessSettingsAndTellsHowToPrintTheFingerprintAgain) {
    EXPECT_NE(server.InitOutput().find("AD=0, every user works for every company"),
              std::string::npos)
        << server.InitOutput();
    const ProgramResult fingerprint = Admin("fingerprint");
    EXPECT_EQ(fingerprint.ExitCode, 0) << fingerprint.Err;
    EXPECT_EQ(fingerprint.Out, server.Fingerprint() + "\n");
    EXPECT_NE(server.InitOutput().find("kovra-dataserver fingerprint " +
                                       server.OfficeDir().string() + " prints it again"),
              std::string::npos);
}

TEST_F(FreshOfficeTest, ABadLineIsRefusedWithItsNumberAndNothingIsStored) {
    server.Stop();
    ASSERT_EQ(Admin("import-companies", {Csv("e.csv", kCompanies)}).ExitCode, 0);
    const ProgramResult bad = Admin("import-users", {Csv("bad.csv",
                                                         "numero,nome,senha,empresas\n"
                                                         "20,ANA,a1,1\n"
                                                         "x,SEM NUMERO,b1,1\n"
                                                         "21,RUI,r1,7\n")});
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_NE(bad.Err.find("line 3: numero must be a number"), std::string::npos) << bad.Err;
    EXPECT_NE(bad.Err.find("line 4: empresas: 7 is not a company code"), std::string::npos)
        << bad.Err;
    EXPECT_EQ(bad.Out, "");
    EXPECT_NE(Admin("check-access", {"20"}).Err.find("no user 20"), std::string::npos);
}

TEST_F(FreshOfficeTest, FromInitToAClerksFirstPostWithEveryColumnKept) {
    // Access mode 0: the company lists are stored but have no effect, and
    // the import says so, naming the users.
    const std::string warnings = ImportOffice();
    EXPECT_NE(warnings.find("access mode is 0 (AD in BREDAS\\NYGSR)"), std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("10 MARCOS LIMA, 11 JULIA COSTA."), std::string::npos) << warnings;
    const ProgramResult access = Admin("check-access", {"11"});
    EXPECT_NE(access.Out.find("access mode 0, set by AD in BREDAS\\NYGSR: every company"),
              std::string::npos)
        << access.Out;

    const json companies = Parsed(Run(kJulia, {"--json", "companies"}));
    EXPECT_EQ(Codes(companies), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(companies["userName"], "JULIA COSTA");
    json bakery;
    for (const json& company : companies["companies"]) {
        if (company["code"] == 1) bakery = company;
    }
    EXPECT_EQ(bakery["name"], "PADARIA BOM PAO LTDA");
    EXPECT_EQ(bakery["displayName"], "P\xC3\xA3o Quente");
    std::string digits;
    for (char c : std::string(bakery["identifier"]))
        if (c >= '0' && c <= '9') digits += c;
    EXPECT_EQ(digits, "12345678000195");

    // Three companies and none chosen: the clerk is asked to choose.
    const std::vector<std::string> topic = {
        "--json",   "new-topic", "mensagens",    "--subject",      "1",
        "--period", "2026-11",   "--complement", "Admiss\xC3\xA3o"};
    const CliResult unchosen = Run(kJulia, topic);
    EXPECT_EQ(unchosen.Exit, 1);
    EXPECT_NE(unchosen.Err.find("no company chosen"), std::string::npos) << unchosen.Err;

    std::vector<std::string> forTwo = topic;
    forTwo.insert(forTwo.begin(), {"--company", "2"});
    const json created = Parsed(Run(kJulia, forTwo));
    EXPECT_EQ(created["company"], 2);
    EXPECT_EQ(created["companyName"], "OFICINA RAPIDA ME");
    const std::string key = created["key"];
    const json posted =
        Parsed(Run(kJulia, {"--json", "post", "mensagens", key, "Primeira mensagem."}));
    EXPECT_EQ(posted["number"], 1);
    EXPECT_EQ(posted["company"], 2);

    // Another clerk of the department sees it, unread, and reads it.
    const json read = Parsed(Run(kMarcos, {"--json", "read", "mensagens", key}));
    ASSERT_EQ(read["messages"].size(), 1u);
    EXPECT_EQ(read["messages"][0]["text"], "Primeira mensagem.");
    EXPECT_EQ(read["messages"][0]["authorName"], "JULIA COSTA");
    EXPECT_EQ(read["messages"][0]["new"], true);
}

class RestrictedOfficeTest : public FreshOfficeTest {
  protected:
    RestrictedOfficeTest() : FreshOfficeTest("--restricted") {}
};

TEST_F(RestrictedOfficeTest, EachImportedUserSeesExactlyHisCompanies) {
    EXPECT_NE(server.InitOutput().find("AD=1, each user works for the companies of his empresas"),
              std::string::npos)
        << server.InitOutput();
    const std::string warnings = ImportOffice();
    EXPECT_NE(warnings.find("access mode is 1"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("may work for no company, so they cannot log in: 12 PEDRO ALVES."),
              std::string::npos)
        << warnings;
    EXPECT_EQ(warnings.find("MARCOS"), std::string::npos) << warnings;

    const ProgramResult access = Admin("check-access", {"11"});
    EXPECT_NE(access.Out.find("access mode 1, set by AD in BREDAS\\NYGSR: the companies "
                              "USUARIOEMPRESAS allows\ncompanies:\n  2 OFICINA RAPIDA ME\noffice"),
              std::string::npos)
        << access.Out;

    EXPECT_EQ(Codes(Parsed(Run(kMarcos, {"--json", "companies"}))), (std::vector<int>{1, 2}));
    EXPECT_EQ(Codes(Parsed(Run(kJulia, {"--json", "companies"}))), (std::vector<int>{2}));
    const CliResult pedro = Run(kPedro, {"library"});
    EXPECT_EQ(pedro.Exit, 1);
    EXPECT_NE(pedro.Err.find("the user may work for no company"), std::string::npos) << pedro.Err;

    // One company allowed: a write without --company is for it, and says so.
    const CliResult created = Run(kJulia, {"new-topic", "mensagens", "--subject", "1", "--period",
                                           "2026-11", "--complement", "Folha"});
    EXPECT_EQ(created.Exit, 0) << created.Err;
    EXPECT_NE(created.Out.find("\n  Empresa: 2 OFICINA RAPIDA ME\n"), std::string::npos)
        << created.Out;
    // A company not his is refused, also when typed.
    EXPECT_EQ(Run(kJulia, {"--company", "1", "library"}).Exit, 1);
}

}  // namespace
}  // namespace kovra::testing_support

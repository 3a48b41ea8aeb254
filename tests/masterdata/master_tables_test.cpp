/*
 * Runs the master data classes against a real data server: company lists, user and profile search,
 * access settings and the companies each user may see. Records travel from the server through
 * office.tables into the lists, and tests that need other data write rows or files on the server's
 * side, past the client. BuildVisible joins the loaded company list, the access table and the
 * settings, so LoadAll and Read come before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/testing/progress_recorder.h"
#include "masterdata/access_settings.h"
#include "masterdata/bloco_dados_empresas.h"
#include "masterdata/bloco_reg_kovra_empresa.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/tests/test_records.h"
#include "masterdata/usuario_layout.h"
#include "masterdata/visible_companies.h"
#include "tests/masterdata/office_client.h"

namespace kovra {
namespace {

using testing_support::OfficeClient;

// Codes come in the list's current order, so comparing them checks the sorting as well as the
// members.
std::vector<int32_t> CodesOf(const tBlocoDadosEmpresas& list) {
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < list.Count(); ++i)
        codes.push_back(empresa::Code(list.At(i)));
    return codes;
}

// GoogleTest builds a new fixture for each test, so each one connects through its own
// OfficeClient. If the ASSERT in SetUp fails, the test body does not run.
class DemoOfficeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(office.Connect()); }
    OfficeClient office{true};
};

TEST_F(DemoOfficeTest, LoadsEveryCompanySortedByNameWithProgress) {
    tBlocoDadosEmpresas companies;
    ProgressRecorder progress;
    companies.Load(office.tables.Companies, &progress);
    ASSERT_EQ(companies.Count(), 12);
    EXPECT_EQ(progress.Maximum(), 12);
    EXPECT_EQ(progress.Position(), 12);
    EXPECT_EQ(empresa::Name(companies.At(0)), "AGROPECU\xC1RIA TR\xCAS IRM\xC3OS LTDA");
    EXPECT_EQ(empresa::Name(companies.At(11)), "TRANSPORTADORA RIO VERDE LTDA");
    EXPECT_NE(companies.Stamp(), 0);
    EXPECT_FALSE(companies.NeedsReload(office.tables.Companies));

    companies.SetSortMode(tBlocoDadosEmpresas::kByCode);
    EXPECT_EQ(CodesOf(companies), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // Company 6 has a fantasy name of blanks only.
    const int32_t sixth = 5;
    EXPECT_EQ(office.tables.Companies.DisplayName(companies.At(sixth)),
              "RESTAURANTE SABOR MINEIRO LTDA");
    const tKovraEmpresa compact = CompactCompany(companies.At(sixth));
    EXPECT_EQ(compact.DisplayName, "RESTAURANTE SABOR MINEIRO LTDA");
    EXPECT_EQ(compact.Identifier.size(), 14u);
    EXPECT_TRUE(office.messages.Entries().empty());
}

TEST_F(DemoOfficeTest, FilterSeesWholeRecordsAndItsParameter) {
    tBlocoDadosEmpresas companies;
    companies.SetSortMode(tBlocoDadosEmpresas::kByCode);
    // The closing 1 reaches the filter as state, so the records of GO are kept; another value
    // would keep those of MG.
    companies.Load(
        office.tables.Companies, nullptr,
        [](const char* record, int32_t state) {
            return empresa::State(record) == (state == 1 ? "GO" : "MG");
        },
        1);
    EXPECT_EQ(CodesOf(companies), (std::vector<int32_t>{3, 8}));
}

// The login layer keeps the list while the table's stamp stands, and reads it
// again once another program added companies; deleted records never show.
TEST_F(DemoOfficeTest, CompanyListIsReloadedOnlyWhenTheTableChanged) {
    tKovraBlocoDadosEmpresas lists;
    EXPECT_TRUE(lists.LoadAll(office.tables.Companies));
    // The first call read the table and returned true; this one finds the stamp unchanged, keeps
    // the list and returns false.
    EXPECT_FALSE(lists.LoadAll(office.tables.Companies));
    ASSERT_EQ(lists.All.Count(), 12);

    // These rows go straight into the server's database, so the client can learn of them only
    // through the table's stamp.
    office.AppendRaw("EMPRESAS",
                     {testing::CompanyRecord({.Code = 13, .Name = "NOVA EMPRESA"}),
                      testing::CompanyRecord({.Code = 14, .Name = "APAGADA", .InUse = false})});
    EXPECT_TRUE(lists.All.NeedsReload(office.tables.Companies));
    EXPECT_TRUE(lists.LoadAll(office.tables.Companies));
    lists.All.SetSortMode(tBlocoDadosEmpresas::kByCode);
    // The 12 from before and the live 13; the deleted 14 is left out.
    EXPECT_EQ(lists.All.Count(), 13);
    EXPECT_EQ(empresa::Code(lists.All.At(12)), 13);
    EXPECT_FALSE(lists.LoadAll(office.tables.Companies));
}

struct FindCase {
    const char* number;
    bool found;
    const char* name;
};

TEST_F(DemoOfficeTest, FindsUsersByTheirTrimmedNumberText) {
    // Number 8 is stored twice, the deleted row first, so the search must go on past it to the
    // live one. The 7 is stored with blanks around it, while the case "  5 " below has them in the
    // number asked for.
    office.AppendRaw("USUARIOS",
                     {testing::UserRecord({.Number = " 7 ", .Name = "SETE"}),
                      testing::UserRecord({.Number = "8", .Name = "OITO APAGADO", .InUse = false}),
                      testing::UserRecord({.Number = "8", .Name = "OITO"})});
    // Numbers match as text and not by value, so "01" does not find user 1.
    const FindCase cases[] = {
        {"1", true, "ANA PAULA FERREIRA"},
        {"  5 ", true, "ELISA RAMOS"},
        {"7", true, "SETE"},
        {"8", true, "OITO"},
        {"01", false, ""},
        {"6", false, ""},  // deleted former employee
        {"99", false, ""},
        {"", false, ""},
    };
    for (const FindCase& c : cases) {
        const bool found = office.tables.Users.FindByNumber(c.number);
        EXPECT_EQ(found, c.found) << "'" << c.number << "'";
        if (found) {
            EXPECT_EQ(usuario::Name(office.tables.Users.Record()), c.name);
        }
    }
    // The same search finds profiles by their number.
    ASSERT_TRUE(office.tables.Profiles.FindByNumber("2"));
    EXPECT_EQ(usuario::Name(office.tables.Profiles.Record()), "ATENDIMENTO");
    EXPECT_TRUE(usuario::HasRight(office.tables.Profiles.Record(), usuario::kRightMessaging));
    EXPECT_FALSE(usuario::HasRight(office.tables.Profiles.Record(), usuario::kRightArchive));
}

TEST_F(DemoOfficeTest, AccessSettingsComeFromTheFolderTheIndicatorChooses) {
    tCfgAcessoEmpresas settings;
    ASSERT_TRUE(settings.Read(0, &office.client));
    EXPECT_EQ(settings.AccessMode, 1);
    ASSERT_EQ(settings.Restricted.Count(), 2);
    // NodeAt counts from 1, unlike At: two entries are nodes 1 and 2.
    EXPECT_EQ(settings.Restricted.NodeAt(1)->Code, 3);
    EXPECT_EQ(settings.Restricted.NodeAt(2)->Name, "TECNOLOGIA NUVEM AZUL LTDA");
    EXPECT_TRUE(office.messages.Entries().empty());

    // Indicator 1 chooses "VELTRA", which the demo office does not have.
    EXPECT_FALSE(settings.Read(1, &office.client));
    EXPECT_EQ(settings.AccessMode, 0);
    EXPECT_EQ(settings.Restricted.Count(), 0);
    ASSERT_EQ(office.messages.Entries().size(), 1u);
    EXPECT_EQ(office.messages.Entries()[0].Kind, 'I');
    EXPECT_NE(office.messages.Entries()[0].Text.find("VELTRA\\NYGSR"), std::string::npos);
}

struct VisibleCase {
    int32_t user;
    std::vector<int32_t> codes;
};

TEST_F(DemoOfficeTest, EachUserSeesTheCompaniesHisAccessAllows) {
    tKovraBlocoDadosEmpresas lists;
    lists.Visible.SetSortMode(tBlocoDadosEmpresas::kByCode);
    lists.LoadAll(office.tables.Companies);
    tCfgAcessoEmpresas settings;
    ASSERT_TRUE(settings.Read(0, &office.client));
    // For user 2 the company-0 entry grants all 12 and the denial takes one away, which leaves 11.
    // User 5 has no such entry, so only the companies granted to him by code remain.
    const VisibleCase cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},  // a company-0 entry
        {2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},      // 12 denied, company 0 granted
        {4, {1, 2, 3, 4}},
        {5, {1, 5, 9}},  // 12 denied, no company-0 entry
        {99, {}},        // no entries at all
    };
    for (const VisibleCase& c : cases) {
        // The same lists object serves every user, so each build must replace the one before: user
        // 99 gets an empty list right after user 5 had three companies.
        lists.BuildVisible(c.user, office.tables.Access, settings);
        EXPECT_EQ(CodesOf(lists.Visible), c.codes) << "user " << c.user;
    }
}

TEST_F(DemoOfficeTest, WithoutRestrictionEveryoneSeesEveryCompany) {
    // Replaces the settings before they are read. AD gives the access mode, and in mode 0 the
    // company named under AE is hidden from nobody.
    office.WriteOfficeFile("BREDAS/NYGSR", "AD=0\r\nAE=3,TRANSPORTADORA\r\n");
    tCfgAcessoEmpresas settings;
    ASSERT_TRUE(settings.Read(0, &office.client));
    EXPECT_EQ(settings.AccessMode, 0);
    tKovraBlocoDadosEmpresas lists;
    lists.LoadAll(office.tables.Companies);
    lists.BuildVisible(99, office.tables.Access, settings);
    EXPECT_EQ(lists.Visible.Count(), 12);
    EXPECT_EQ(lists.Access.Count(), 0);  // not read at all in mode 0
}

TEST_F(DemoOfficeTest, AccessListIsReadByUserOrByCompany) {
    tMovListaUsuarioEmpr list;
    EXPECT_EQ(office.tables.Access.ReadAccessList(4, "USUARIO", list), 4);
    // Ordered by company name.
    EXPECT_EQ(list.NodeAt(1)->CompanyName, "CL\xCDNICA ODONTOL\xD3GICA SORRISO LTDA");
    // Company 3 comes last of the four because the order is by name, not by code.
    EXPECT_EQ(list.NodeAt(4)->Company, 3);
    // The list is reused and must be filled afresh: the 2 entries of company 12, not 4 plus 2.
    EXPECT_EQ(office.tables.Access.ReadAccessList(12, "EMPRESA", list), 2);
    EXPECT_EQ(list.Index(), "EMPRESA");
    EXPECT_EQ(list.NodeAt(1)->UserName, "BRUNO CARVALHO");  // ordered by user name
    EXPECT_TRUE(list.NodeAt(1)->DenyAccess);
}

TEST(EmptyOfficeTest, OnlyDeletedCompaniesGiveAnEmptyList) {
    OfficeClient office(false);
    office.AppendRaw("EMPRESAS",
                     {testing::CompanyRecord({.Code = 1, .Name = "A", .InUse = false}),
                      testing::CompanyRecord({.Code = 2, .Name = "B", .InUse = false})});
    ASSERT_TRUE(office.Connect());
    tBlocoDadosEmpresas companies;
    ProgressRecorder progress;
    companies.Load(office.tables.Companies, &progress);
    EXPECT_EQ(companies.Count(), 0);
    // Progress counts the rows read, deleted ones included, so it runs to 2 while the list stays
    // empty.
    EXPECT_EQ(progress.Maximum(), 2);
    EXPECT_EQ(progress.Position(), 2);
}

}  // namespace
}  // namespace kovra

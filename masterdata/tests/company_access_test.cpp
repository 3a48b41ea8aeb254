/*
 * Checks which companies a user may see and how the access settings are read. Access entries go
 * through CompanyAllowed for single decisions and through VisibleCompanies for whole lists. Some
 * decisions depend on the process-wide current company, so the tests that set it put an empty one
 * back at the end. The remaining tests cover the order of the access list, the choice of the
 * settings file and the parsing of its lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masterdata/access_settings.h"
#include "masterdata/cd_usuario_empr.h"
#include "masterdata/current_company.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/tests/test_records.h"
#include "masterdata/usuario_empr_layout.h"
#include "masterdata/visible_companies.h"

namespace kovra {
namespace {

struct Entry {
    int32_t company;
    bool deny;
};

// Clears the list first so that one list can serve a whole table of cases. User 7 and the name
// "Ana" are constant; only the company and the deny flag vary.
void Fill(tMovListaUsuarioEmpr& list, const std::vector<Entry>& entries) {
    list.Clear();
    for (const Entry& e : entries)
        list.AddCopy({7, e.company, "Ana", "", e.deny, ""});
}

struct AllowedCase {
    const char* what;
    std::vector<Entry> entries;
    int32_t company;
    bool allowed;
};

TEST(CompanyAllowedTest, TheCompanysOwnEntryDecidesElseCompanyZero) {
    // An entry for the company itself wins wherever it stands in the list, so a denied 12 stays
    // denied before or after company 0. Without one, the mere presence of company 0 grants access,
    // even with its deny flag set; with neither, the answer is no.
    const AllowedCase cases[] = {
        {"no entries", {}, 12, false},
        {"own entry", {{12, false}}, 12, true},
        {"own entry denied", {{12, true}}, 12, false},
        {"denied own entry after company 0", {{0, false}, {12, true}}, 12, false},
        {"denied own entry before company 0", {{12, true}, {0, false}}, 12, false},
        {"company 0 grants the others", {{12, true}, {0, false}}, 13, true},
        {"company 0 flag is not consulted", {{0, true}}, 13, true},
        {"other company only", {{13, false}}, 12, false},
        {"allowed own entry among denials", {{13, true}, {12, false}}, 12, true},
    };
    tMovListaUsuarioEmpr list;
    for (const AllowedCase& c : cases) {
        Fill(list, c.entries);
        EXPECT_EQ(CompanyAllowed(list, c.company), c.allowed) << c.what;
    }
}

TEST(CompanyAllowedTest, CodeZeroMeansTheCurrentCompany) {
    tMovListaUsuarioEmpr list;
    Fill(list, {{12, true}, {0, false}});
    // With 12 current, code 0 is judged as 12 and meets its denial. With 13 current there is no
    // own entry, so company 0 grants it; -1 is resolved to the current company just as 0 is.
    SetCurrentCompany({12, "Doze", "Doze", ""});
    EXPECT_FALSE(CompanyAllowed(list, 0));
    SetCurrentCompany({13, "Treze", "Treze", ""});
    EXPECT_TRUE(CompanyAllowed(list, -1));
    // Other tests in the same process would otherwise inherit company 13.
    SetCurrentCompany({});
}

TEST(AccessListTest, OrderDependsOnTheIndexItWasReadBy) {
    tMovListaUsuarioEmpr list;
    list.SetIndex(usuario_empr::kIndexUsuario);
    list.AddSorted({1, 2, "zeca", "beta", false, ""});
    list.AddSorted({2, 1, "ana", "alfa", false, ""});
    // NodeAt counts from 1.
    EXPECT_EQ(list.NodeAt(1)->CompanyName, "alfa");
    list.SetIndex(usuario_empr::kIndexEmpresa);
    list.Sort();
    EXPECT_EQ(list.NodeAt(1)->UserName, "ana");
    // Sorted by user name, "Bia" goes between "ana" and "zeca"; by company name "gama" would be
    // last. Position 2 also shows that case is ignored, since a capital B has a lower byte value
    // than a small a.
    list.AddSorted({3, 1, "Bia", "gama", false, ""});
    EXPECT_EQ(list.NodeAt(2)->UserName, "Bia");
}

void FillAllCompanies(tBlocoDadosEmpresas& all) {
    for (int32_t code : {11, 12, 13}) {
        all.Append(testing::CompanyRecord({.Code = code, .Name = "Empresa " + std::to_string(code)})
                       .data());
    }
    all.SetSortMode(tBlocoDadosEmpresas::kByCode);
}

std::vector<int32_t> CodesOf(const tBlocoDadosEmpresas& list) {
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < list.Count(); ++i)
        codes.push_back(empresa::Code(list.At(i)));
    return codes;
}

struct VisibleCase {
    const char* what;
    int16_t mode;
    std::vector<Entry> entries;
    std::vector<int32_t> visible;
};

TEST(VisibleCompaniesTest, RestrictedModeKeepsOnlyAllowedCompanies) {
    // Mode 1 is the one that filters: with 12 denied and company 0 present, 11 and 13 remain.
    // Modes 0 and 2 return all three companies whatever the access list says.
    const VisibleCase cases[] = {
        {"12 denied, 0 granted", 1, {{12, true}, {0, false}}, {11, 13}},
        {"only company 0, denied", 1, {{0, true}}, {11, 12, 13}},
        {"no entries", 1, {}, {}},
        {"single company", 1, {{13, false}}, {13}},
        {"mode 0 ignores the list", 0, {}, {11, 12, 13}},
        {"mode 2 ignores the list", 2, {{12, true}}, {11, 12, 13}},
    };
    tBlocoDadosEmpresas all;
    FillAllCompanies(all);
    tMovListaUsuarioEmpr access;
    for (const VisibleCase& c : cases) {
        Fill(access, c.entries);
        tBlocoDadosEmpresas visible;
        // The mode is set before the call because VisibleCompanies sorts its result by the
        // target's own mode.
        visible.SetSortMode(tBlocoDadosEmpresas::kByCode);
        VisibleCompanies(all, c.mode, access, visible);
        EXPECT_EQ(CodesOf(visible), c.visible) << c.what;
    }
}

TEST(VisibleCompaniesTest, ResultIsSortedByItsOwnMode) {
    tBlocoDadosEmpresas all;
    FillAllCompanies(all);
    tMovListaUsuarioEmpr access;
    // The source is in code mode while this list keeps its default. The names "Empresa 11" to
    // "Empresa 13" sort like their codes, so the mode check is what tells the two apart.
    tBlocoDadosEmpresas visible;  // by name
    VisibleCompanies(all, 0, access, visible);
    EXPECT_EQ(visible.SortMode(), tBlocoDadosEmpresas::kByName);
    EXPECT_EQ(CodesOf(visible), (std::vector<int32_t>{11, 12, 13}));
}

// A company coded 0 would be taken for "the current company" by the access
// rule; it is never offered under restricted access.
TEST(VisibleCompaniesTest, CompanyCodedZeroIsNotOfferedUnderRestriction) {
    tBlocoDadosEmpresas all;
    all.Append(testing::CompanyRecord({.Code = 0, .Name = "Zero"}).data());
    all.Append(testing::CompanyRecord({.Code = 12, .Name = "Doze"}).data());
    tMovListaUsuarioEmpr access;
    Fill(access, {{12, false}});
    // Company 12 is current and allowed, so passing code 0 to the access rule would grant it; the
    // expected list shows that code 0 is dropped all the same.
    SetCurrentCompany({12, "Doze", "Doze", ""});
    tBlocoDadosEmpresas visible;
    VisibleCompanies(all, 1, access, visible);
    EXPECT_EQ(CodesOf(visible), (std::vector<int32_t>{12}));
    SetCurrentCompany({});
}

struct FolderCase {
    int16_t indicator;
    const char* file;
};

TEST(AccessSettingsTest, UsageIndicatorChoosesTheFolder) {
    // Indicators 1 and 2 have folders of their own; the other values tried, including 0 and a
    // negative one, share a third.
    const FolderCase cases[] = {
        {1, "VELTRA\\NYGSR"}, {2, "MIRANO\\NYGSR"},  {0, "BREDAS\\NYGSR"},
        {3, "BREDAS\\NYGSR"}, {-1, "BREDAS\\NYGSR"},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(AccessSettingsFile(c.indicator), c.file);
}

TEST(AccessSettingsTest, ReadsModeAndRestrictedCompanies) {
    tCfgAcessoEmpresas settings;
    // Keys match without regard to case or surrounding blanks, and the unknown key XX is ignored.
    // A company line is split at its first comma only, so "Padaria Sol, Filial" stays whole, and
    // the line with code 0 is dropped, leaving two entries.
    settings.Lines = {"XX=9", " ad = 1 ", "AE=12,Padaria Sol, Filial", "AE=0,Ignorada",
                      "AE= 15 ,Mercado"};
    settings.Parse();
    EXPECT_EQ(settings.AccessMode, 1);
    ASSERT_EQ(settings.Restricted.Count(), 2);
    EXPECT_EQ(settings.Restricted.NodeAt(1)->Code, 12);
    EXPECT_EQ(settings.Restricted.NodeAt(1)->Name, "Padaria Sol, Filial");
    EXPECT_EQ(settings.Restricted.NodeAt(2)->Code, 15);
    EXPECT_EQ(settings.Restricted.NodeAt(2)->Name, "Mercado");
    // Clearing must reset both the mode and the list, or old restrictions would outlive the
    // settings they came from.
    settings.ClearSettings();
    EXPECT_EQ(settings.AccessMode, 0);
    EXPECT_EQ(settings.Restricted.Count(), 0);
}

}  // namespace
}  // namespace kovra

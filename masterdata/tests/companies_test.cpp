/*
 * Checks how full company records are read, reduced to compact entries and sorted. Records are
 * built by CompanyRecord from named fields, and expected results are compared as company codes,
 * which identify a record whatever its position. AddCompanies supplies the same three companies to
 * the sorting and compacting tests, so their expected orders can all be worked out from that one
 * table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masterdata/bloco_dados_empresas.h"
#include "masterdata/bloco_reg_kovra_empresa.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/tests/test_records.h"

namespace kovra {
namespace {

using testing::CompanyFields;
using testing::CompanyRecord;

struct DisplayCase {
    const char* name;
    const char* fantasy;
    const char* expected;
};

TEST(CompanyDisplayNameTest, FantasyNameUnlessBlank) {
    // The third case shows that a fantasy name of blanks counts as missing, and the last that a
    // fantasy name serves even when the name is empty.
    const DisplayCase cases[] = {
        {"Padaria Sol Ltda", "Padaria Sol", "Padaria Sol"},
        {"Padaria Sol Ltda", "", "Padaria Sol Ltda"},
        {"Padaria Sol Ltda", "    ", "Padaria Sol Ltda"},
        {"", "Sol", "Sol"},
    };
    for (const DisplayCase& c : cases) {
        const std::string record =
            CompanyRecord({.Code = 1, .Name = c.name, .FantasyName = c.fantasy});
        EXPECT_EQ(empresa::DisplayName(record.data()), c.expected) << c.name << "/" << c.fantasy;
    }
}

TEST(CompactCompanyTest, TrimsEveryTextAndTakesTheDisplayName) {
    // The blank fantasy name makes the display name fall back to the name, and the surrounding
    // blanks must be gone from both as well as from the identifier.
    const std::string record = CompanyRecord({.Code = 42,
                                              .Name = "  Padaria Sol  ",
                                              .FantasyName = "   ",
                                              .Identifier = " 123456780001 "});
    const tKovraEmpresa compact = CompactCompany(record.data());
    EXPECT_EQ(compact, (tKovraEmpresa{42, "Padaria Sol", "Padaria Sol", "123456780001"}));
}

// A length byte that claims more than the field holds (a record written by a
// faulty program) is cut to the field, never read into the next field.
TEST(CompactCompanyTest, OverlongLengthBytesAreCutToTheField) {
    // Both texts fill their fields completely, so a correct cut returns them unchanged and one
    // extra character would show.
    std::string record =
        CompanyRecord({.Code = 7, .Name = std::string(60, 'N'), .Identifier = "12345678901234"});
    record[empresa::kNome] = static_cast<char>(255);
    // Taken at its word, a length of 40 would read bytes 193 to 232 and run into the state
    // registration, which starts at 207.
    record[empresa::kIdentif] = static_cast<char>(40);
    const tKovraEmpresa compact = CompactCompany(record.data());
    EXPECT_EQ(compact.Name, std::string(60, 'N'));
    EXPECT_EQ(compact.DisplayName, std::string(60, 'N'));
    EXPECT_EQ(compact.Identifier, "12345678901234");
}

void AddCompanies(tBlocoDadosEmpresas& list) {
    // The insertion order 10, 9, 100 matches none of the orders expected below, so a list left
    // unsorted fails in each mode. Company 9 has no fantasy name and is therefore sorted by its
    // name when display names are compared.
    const CompanyFields companies[] = {
        {.Code = 10,
         .Name = "beta",
         .FantasyName = "Zeta",
         .Identifier = "222",
         .City = "Recife",
         .State = "PE",
         .StateRegistration = "B"},
        {.Code = 9,
         .Name = "\xE1gua",
         .Identifier = "333",
         .City = "Natal",
         .State = "RN",
         .StateRegistration = "A"},
        {.Code = 100,
         .Name = "Alfa",
         .FantasyName = "Omega",
         .Identifier = "111",
         .City = "Natal",
         .State = "PE",
         .StateRegistration = "C"},
    };
    for (const CompanyFields& c : companies)
        list.Append(CompanyRecord(c).data());
}

// Reads the codes from the raw records in their current positions, so the result shows the list's
// order.
std::vector<int32_t> CodesOf(const tBlocoDadosEmpresas& list) {
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < list.Count(); ++i)
        codes.push_back(empresa::Code(list.At(i)));
    return codes;
}

struct OrderCase {
    int32_t mode;
    std::vector<int32_t> codes;
};

TEST(CompanyListTest, EachSortModeOrdersByItsKey) {
    // "água" upper-cases to "ÁGUA" (0xC1), which sorts after the ASCII letters.
    const OrderCase cases[] = {
        {tBlocoDadosEmpresas::kByName, {100, 10, 9}},
        {tBlocoDadosEmpresas::kByCode, {9, 10, 100}},
        {tBlocoDadosEmpresas::kByIdentifier, {100, 10, 9}},
        {tBlocoDadosEmpresas::kByStateRegistration, {9, 10, 100}},
        {tBlocoDadosEmpresas::kByDisplayName, {100, 10, 9}},
        {tBlocoDadosEmpresas::kByStateAndName, {100, 10, 9}},
        {tBlocoDadosEmpresas::kByCityAndName, {100, 9, 10}},
    };
    for (const OrderCase& c : cases) {
        // A fresh list per mode keeps the order left by one case from helping the next.
        tBlocoDadosEmpresas list;
        AddCompanies(list);
        list.SetSortMode(c.mode);
        list.Sort();
        EXPECT_EQ(CodesOf(list), c.codes) << "mode " << c.mode;
    }
}

TEST(CompanyListTest, DefaultOrderIsByName) {
    tBlocoDadosEmpresas list;
    EXPECT_EQ(list.SortMode(), tBlocoDadosEmpresas::kByName);
    EXPECT_EQ(list.RecordSize(), 1263);
}

TEST(CompactCompanyBlockTest, FillsInListOrderThenSortsByItsOwnMode) {
    tBlocoDadosEmpresas list;
    AddCompanies(list);
    tBlocoRegKovraEmpresa compact;
    // The source list was never sorted explicitly, yet the compact block comes out in name order.
    compact.FillFrom(list);
    ASSERT_EQ(compact.Count(), 3);
    EXPECT_EQ(compact.Entry(0).Code, 100);  // by name: ALFA, BETA, ÁGUA
    EXPECT_EQ(compact.Entry(1).Code, 10);
    EXPECT_EQ(compact.Entry(2).DisplayName, "\xE1gua");

    // Changing the mode of the compact block reorders it at once; unlike the full list above, no
    // Sort call is needed here.
    compact.SetSortMode(tBlocoRegKovraEmpresa::kByCode);
    EXPECT_EQ(compact.Entry(0).Code, 9);
    EXPECT_EQ(compact.Entry(2).Code, 100);
    compact.SetSortMode(tBlocoRegKovraEmpresa::kByDisplayName);
    EXPECT_EQ(compact.Entry(0).Code, 100);  // OMEGA, ZETA, ÁGUA
    EXPECT_EQ(compact.Entry(1).Code, 10);
    compact.SetSortMode(tBlocoRegKovraEmpresa::kByIdentifier);
    EXPECT_EQ(compact.Entry(0).Identifier, "111");

    // The block is still in identifier order (111, 222, 333), so code 10 with identifier 222 is at
    // position 1. The index is a position in the current order and changes with the sort mode.
    EXPECT_EQ(compact.IndexOfCode(10), 1);
    ASSERT_TRUE(compact.FindCode(10).has_value());
    EXPECT_EQ(compact.FindCode(10)->DisplayName, "Zeta");
    EXPECT_EQ(compact.IndexOfCode(11), -1);
    EXPECT_FALSE(compact.FindCode(11).has_value());
}

TEST(CompactCompanyBlockTest, RefillingReplacesTheEntries) {
    tBlocoDadosEmpresas list;
    AddCompanies(list);
    tBlocoRegKovraEmpresa compact;
    compact.FillFrom(list);
    tBlocoDadosEmpresas single;
    single.Append(CompanyRecord({.Code = 5, .Name = "Cinco"}).data());
    // Three entries are already present; a fill that appended would leave four.
    compact.FillFrom(single);
    ASSERT_EQ(compact.Count(), 1);
    EXPECT_EQ(compact.Entry(0).Code, 5);
}

}  // namespace
}  // namespace kovra

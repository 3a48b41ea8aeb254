/*
 * Tests the CSV imports that fill an office's company and user tables. Each test starts from a
 * freshly created office in a temporary folder, writes CSV text to a file there, runs an import
 * and then reads the raw records back to check bytes at fixed offsets. An import reports through
 * its returned string: empty means success, otherwise it holds the complaints. Companies have to
 * be imported before users, because the company access of a user refers to them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "dataserver/store/office_layout.h"
#include "dataserver/store/raw_tables.h"
#include "dataserver/store/record_layouts.h"
#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::TempFolder;

class OfficeImportTest : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no import runs against a half-made
    // office.
    void SetUp() override { ASSERT_EQ(CreateOffice(root_.Path()), ""); }

    // Binary mode keeps the line ends and non-ASCII bytes exactly as the test spells them. The
    // counter gives each call its own file, and the temporary stream is closed before the path is
    // returned.
    std::filesystem::path Csv(const std::string& text) {
        auto file = root_.Path() / ("import" + std::to_string(++files_) + ".csv");
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Opens the database anew on each call, so it sees what the last import stored. The table name
    // must be a known one, as the lookup result is dereferenced unchecked.
    std::vector<std::string> Records(const char* table) {
        RawTables tables(OfficeDatabase(root_.Path()));
        auto info = *RawTableByName(table);
        return tables.Read(info, 0, tables.Count(info));
    }

    TempFolder root_;
    int files_ = 0;
};

TEST_F(OfficeImportTest, CompaniesFromUtf8CsvBecomeCp1252Records) {
    // The byte order mark is a literal of its own because the "c" of "codigo" would otherwise be
    // read as another hex digit of the escape.
    auto file =
        Csv("\xEF\xBB\xBF"
            "codigo;nome;nome_fantasia;cnpj;cidade;uf\r\n"
            "7;\"PADARIA P\xC3\x83O; CIA LTDA\";P\xC3\xA3o "
            "Quente;11.222.333/0001-81;Goi\xC3\xA2nia;GO\r\n"
            "\r\n"
            "8;JOSE DA SILVA;;123.456.789-09;Recife;PE\r\n");
    ASSERT_EQ(ImportCompanies(root_.Path(), file), "");
    auto records = Records("EMPRESAS");
    // Two records from four lines after the header's: the blank line makes no record, and the
    // quoted semicolon does not split the name.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(layout::ReadInt32At(records[0], 1), 7);
    EXPECT_EQ(layout::ReadCountedAt(records[0], layout::kCompanyName), "PADARIA P\xC3O; CIA LTDA");
    EXPECT_EQ(layout::ReadCountedAt(records[0], layout::kCompanyFantasyName), "P\xE3o Quente");
    EXPECT_EQ(layout::ReadCountedAt(records[0], layout::kCompanyIdentifier), "11222333000181");
    // The identifier's kind follows from its length: 123.456.789-09 has 11 digits, the other
    // company's 14.
    EXPECT_EQ(records[1][190], layout::kIdentifierCpf);
}

TEST_F(OfficeImportTest, AFileWithAnyBadLineWritesNothingAndNamesEveryLine) {
    ASSERT_EQ(ImportCompanies(root_.Path(), Csv("codigo,nome\n5,EXISTENTE\n")), "");
    auto error = ImportCompanies(root_.Path(), Csv("codigo,nome,cnpj\n"
                                                   "6,BOA\n"
                                                   "5,REPETIDA\n"
                                                   "x,SEM CODIGO\n"
                                                   "9,,\n"
                                                   "10,CNPJ CURTO,123\n"));
    EXPECT_NE(error.find("line 3: codigo 5 exists already"), std::string::npos) << error;
    EXPECT_NE(error.find("line 4: codigo must be"), std::string::npos) << error;
    EXPECT_NE(error.find("line 5: nome"), std::string::npos) << error;
    EXPECT_NE(error.find("line 6: cnpj"), std::string::npos) << error;
    // Only EXISTENTE remains; even the valid row "6,BOA" was held back.
    EXPECT_EQ(Records("EMPRESAS").size(), 1u);
    EXPECT_NE(ImportCompanies(root_.Path(), Csv("nome\nX\n")), "") << "missing codigo column";
    EXPECT_NE(ImportCompanies(root_.Path(), root_.Path() / "none.csv"), "");
    TempFolder notAnOffice;
    EXPECT_NE(ImportCompanies(notAnOffice.Path(), Csv("codigo,nome\n1,A\n")), "");
}

TEST_F(OfficeImportTest, UsersProfilesRightsDepartmentsAndCompanyAccess) {
    ASSERT_EQ(ImportCompanies(root_.Path(), Csv("codigo;nome\n1;UM\n12;DOZE\n")), "");
    // User 7 names profile 1 one row before that profile is defined, so references must resolve
    // across the whole file.
    auto error = ImportUsers(root_.Path(),
                             Csv("tipo;numero;nome;senha;perfil;departamentos;direitos;empresas\n"
                                 "usuario;7;MARIA;segredo;1;1 3;;0 -12\n"
                                 "perfil;1;GERENCIA;;;;70 71;\n"
                                 "usuario;8;JOAO;abc;1;2;;1\n"));
    ASSERT_EQ(error, "");
    auto users = Records("USUARIOS");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(layout::ReadCountedAt(users[0], layout::kUserNumber), "7");
    EXPECT_EQ(layout::ReadCountedAt(users[0], layout::kUserPassword), "segredo");
    EXPECT_EQ(layout::ReadInt32At(users[0], layout::kUserProfile), 1);
    // Departments are stored as bits, department n at bit n-1: "1 3" gives 1 + 4 = 5.
    EXPECT_EQ(users[0][layout::kUserDepartments], 5);
    auto profiles = Records("USUARIOSPERFIL");
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0][layout::kUserRightsBase + 70], 1);
    EXPECT_EQ(profiles[0][layout::kUserRightsBase + 71], 1);
    auto access = Records("USUARIOEMPRESAS");
    // User 7 yields two access records (0 and -12) and user 8 one.
    ASSERT_EQ(access.size(), 3u);
    EXPECT_EQ(layout::ReadInt32At(access[1], layout::kAccessCompanyOffset), 12);
    EXPECT_EQ(access[1][131], 1) << "-12 denies company 12";
    EXPECT_EQ(layout::ReadCountedAt(access[1], 70), "DOZE");

    // Without a tipo column the rows still count as users.
    auto bad = ImportUsers(root_.Path(), Csv("numero,nome,perfil,departamentos,empresas\n"
                                             "7,DUPLICADO,,,\n"
                                             "9,SEM PERFIL,4,,\n"
                                             "10,DEPTO,,5,\n"
                                             "11,EMPRESA,,,33\n"));
    for (const char* expected : {"line 2: numero 7 exists", "line 3: perfil 4",
                                 "line 4: departamentos", "line 5: empresas"}) {
        EXPECT_NE(bad.find(expected), std::string::npos) << expected << "\n" << bad;
    }
    EXPECT_EQ(Records("USUARIOS").size(), 2u);
}

}  // namespace
}  // namespace kovra::server

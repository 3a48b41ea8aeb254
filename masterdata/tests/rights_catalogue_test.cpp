/*
 * Checks the two rights catalogues against fixed numbers and texts, and ties the user catalogue to
 * the record: the number that finds a text must also find the right's byte in a user record.
 * Numbers and texts are expected literally, so renumbering an entry fails here.
 */
#include "masterdata/rights_catalogue.h"

#include <gtest/gtest.h>

#include "masterdata/tests/test_records.h"
#include "masterdata/usuario_layout.h"

namespace kovra {
namespace {

TEST(RightsCatalogueTest, MessagingRightsAreTheBytesTheLoginReads) {
    const auto& rights = tMovListaDireitosUsuario::Instance();
    EXPECT_EQ(rights.TextOf(70), "KOVRA : Acesso ao Aplicativo");
    EXPECT_EQ(rights.TextOf(71), "KOVRA : Arquivar Mensagens");
    EXPECT_EQ(rights.Find(69)->Group, 8);
    EXPECT_EQ(rights.TextOf(13), "QUADREL : USU\xC1RIOS : Movimento");
    EXPECT_EQ(rights.TextOf(12), "");

    // Right n is the byte at 47 + n: rights 70 and 71 are bytes 117 and 118.
    const std::string record = testing::UserRecord({.Number = "1", .Rights = {70, 71}});
    EXPECT_EQ(record[117], 1);
    EXPECT_EQ(record[118], 1);
    EXPECT_TRUE(usuario::HasRight(record.data(), 70));
    EXPECT_FALSE(usuario::HasRight(record.data(), 69));
    // Neither number may reach the record: 0 would land on byte 47, inside the name field, and
    // 1537 on byte 1584, where the password starts.
    EXPECT_FALSE(usuario::HasRight(record.data(), 0));
    EXPECT_FALSE(usuario::HasRight(record.data(), 1537));
}

TEST(QuadrelRightsTest, SortModesAndEntries) {
    tBlocoRegQdDireitos rights;
    ASSERT_EQ(rights.Count(), 10);
    EXPECT_EQ(rights.SortMode(), tBlocoRegQdDireitos::kByText);
    EXPECT_EQ(rights.Entry(0).Number, 10004);  // "...DEPARTAMENTO : ADMINISTRATIVO"
    EXPECT_EQ(rights.Entry(9).Number, 11000);  // ATIVAS sorts after ARQUIVADAS
    rights.SetSortMode(tBlocoRegQdDireitos::kByNumber);
    // By text this entry comes after 10004, because "Administrativo" sorts before "Recursos
    // Humanos"; by number 10001 comes first.
    EXPECT_EQ(rights.Entry(0),
              (tRegQdDireito{10001, 4, -10000,
                             "Arquivos Diversos : Departamento : Recursos Humanos", 0}));
    // Split after \xF5 because the following "e" is a hex digit and would join the escape.
    EXPECT_EQ(rights.Entry(9).Text,
              "Kovra : Comunica\xE7\xF5"
              "es Arquivadas");
    EXPECT_EQ(tIDsQdModulos::Instance().TextOf(4), "Comum");
}

}  // namespace
}  // namespace kovra

// File identifiers on a real data server: the demo office's identifiers with
// the built-ins, new identifiers, and servers too old for the file store.
#include <algorithm>

#include "filestore/idf_validation.h"
#include "tests/filestore/file_store_fixture.h"

namespace kovra::testing_support {
namespace {

using Identifiers = tBlocoRegQdArquivosDiversosIdf;

class IdentifiersOnServer : public FileStoreFixture {};

TEST_F(IdentifiersOnServer, DemoOfficeLoadsItsIdentifiersAndTheBuiltIns) {
    StartOffice(true);
    auto identifiers = OpenIdentifiers();
    // Four built-in codes, 1 to 4, plus the demo office's five, 1000 to 1004. The next free code
    // is therefore 1005.
    EXPECT_EQ(identifiers->Count(), 9);
    for (int32_t code : {1, 2, 3, 4, 1000, 1001, 1002, 1003, 1004})
        EXPECT_TRUE(identifiers->FindId(code)) << code;
    const auto payroll = identifiers->FindId(1000);
    EXPECT_EQ(payroll->Key, "0000001000");
    EXPECT_EQ(payroll->NomeAmigavel, "FolhaPagamento");
    EXPECT_EQ(payroll->AssuntoDescricao, "Folha de Pagamento");
    EXPECT_EQ(payroll->Mensagem,
              "Segue a folha de pagamento do per\xED"
              "odo.\r\nFavor conferir e aprovar.");
    EXPECT_TRUE(identifiers->FindId(1001)->ArquivoUnico);
    EXPECT_EQ(identifiers->NextFreeId(), 1005);
    // The underscore that starts the last argument does not appear in the stored name.
    EXPECT_EQ(identifiers->StoredFileBase(1004, "", "", "_2024"), "BalancoPatrimonial2024");
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(IdentifiersOnServer, ABuiltInCodeOnTheServerShowsTheBuiltInValues) {
    StartOffice(false);
    auto identifiers = OpenIdentifiers();
    EXPECT_EQ(identifiers->Count(), 4);
    tRegQdArquivosDiversosIdf stored;
    stored.Id = 2;
    stored.Key = Identifiers::KeyFor(2);
    stored.Descricao = "Guia Antiga";
    stored.NomeAmigavel = "ANTIGA";
    stored.ArquivoUnico = true;
    ASSERT_TRUE(identifiers->InsertValue(stored, 2));
    EXPECT_EQ(stored.Id, 2);

    // A second table on the same client has to load from the server, so the checks below do not
    // rest on what the first one holds in memory.
    Identifiers reloaded(&client);
    ASSERT_TRUE(reloaded.OpenChecked(true));
    // The stored record shares code 2 with a built-in and must merge with it, not become a fifth
    // entry.
    ASSERT_EQ(reloaded.Count(), 4);
    const auto darf = reloaded.FindId(2);
    EXPECT_EQ(darf->Descricao, "Guia de DARF");
    EXPECT_EQ(darf->NomeAmigavel, "DARF");
    EXPECT_FALSE(darf->ArquivoUnico);
    // The handle is the inserted record's while the texts are the built-in's, which shows that the
    // server's row was found and only its values were overridden.
    EXPECT_EQ(darf->Handle, stored.Handle);
}

TEST_F(IdentifiersOnServer, ANewIdentifierIsStoredUnderItsCodeWithItsMessageLines) {
    StartOffice(false);
    auto identifiers = OpenIdentifiers();
    tRegQdArquivosDiversosIdf fresh;
    fresh.Id = identifiers->NextFreeId();
    fresh.Descricao = "  Relat\xF3rio de Estoque ";
    fresh.Departamento = 3;
    fresh.Periodicidade = 0;
    fresh.AssuntoId = 1000;
    fresh.Mensagem = "Linha um\nLinha dois\rLinha tr\xEAs \"citada\"";
    // Stands in for the subject table and knows only code 1000, the one set in AssuntoId. Its
    // "Folha" is expected again as AssuntoDescricao after the reload.
    const SubjectFinder subjects = [](int32_t code) -> std::optional<tArqDivAssunto> {
        if (code == 1000) return tArqDivAssunto{"Folha", 3, 0};
        return std::nullopt;
    };
    ASSERT_EQ(ValidateIdentifier(fresh, true, *identifiers, subjects), "");
    ASSERT_TRUE(identifiers->InsertValue(fresh, 2));
    EXPECT_EQ(fresh.Id, 1000);

    Identifiers reloaded(&client);
    ASSERT_TRUE(reloaded.OpenChecked(true));
    const auto read = reloaded.FindId(1000);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Key, "0000001000");
    // What comes back differs from what was entered: outer spaces are trimmed, a lone \n or \r
    // becomes \r\n, and the double quotes are gone.
    EXPECT_EQ(read->Descricao, "Relat\xF3rio de Estoque");
    EXPECT_EQ(read->AssuntoDescricao, "Folha");
    EXPECT_EQ(read->Mensagem, "Linha um\r\nLinha dois\r\nLinha tr\xEAs citada");
    EXPECT_EQ(reloaded.NextFreeId(), 1001);
}

TEST_F(IdentifiersOnServer, ALoadEndsWithTheBuiltInsBeforeTheOwnerHears) {
    StartOffice(true);
    Identifiers identifiers(&client);
    int32_t countSeen = 0;
    // Set before opening, so the callback records the count at the moment of the load. If the
    // built-ins were added after it, it would see 5 instead of 9.
    identifiers.OnLoaded = [&](tBlocoRegClienteBC& table) { countSeen = table.Count(); };
    ASSERT_TRUE(identifiers.OpenChecked(true));
    EXPECT_EQ(countSeen, 9);
    // On a table already loaded, Load(false) reports false and must not add the built-ins a second
    // time.
    EXPECT_FALSE(identifiers.Load(false));
    EXPECT_EQ(identifiers.Count(), 9);
}

// A server version and whether each of the two tables is expected to open against it.
struct VersionCase {
    const char* version;
    bool identifiers;
    bool store;
};

class ServerVersions : public FileStoreFixture, public testing::WithParamInterface<VersionCase> {};

TEST_P(ServerVersions, OlderServersAreRefusedWithAMessage) {
    // The version goes into the settings file before the server is launched, so it serves under
    // that version from the start.
    StartOffice(true, {{"SERVER_VERSION", GetParam().version}});
    const std::string refusal =
        "I:Vers\xE3o do Servidor de Dados n\xE3o permite esta funcionalidade.";
    Identifiers identifiers(&client);
    EXPECT_EQ(identifiers.OpenChecked(true), GetParam().identifiers);
    tBlocoRegQdArquivosDiversosStore store(&client);
    store.SetCompany(2);
    EXPECT_EQ(store.OpenChecked(true), GetParam().store);
    // Each refused table shows the same message once: 20200524.99 gives two, 20200525.00 gives one
    // and 20200614.00 none.
    const int refusals = (GetParam().identifiers ? 0 : 1) + (GetParam().store ? 0 : 1);
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>(refusals, refusal));
    EXPECT_EQ(store.Count(), GetParam().store ? 2 : 0);
}

// The versions sit on both sides of two limits: identifiers open from 20200525.00 and the store
// from 20200614.00, each paired with a version just below it.
INSTANTIATE_TEST_SUITE_P(FileStore, ServerVersions,
                         testing::Values(VersionCase{"20200524.99", false, false},
                                         VersionCase{"20200525.00", true, false},
                                         VersionCase{"20200613.50", true, false},
                                         VersionCase{"20200614.00", true, true}),
                         [](const testing::TestParamInfo<VersionCase>& info) {
                             std::string name = std::string("Version") + info.param.version;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so 20200524.99 becomes Version20200524_99.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
}  // namespace kovra::testing_support

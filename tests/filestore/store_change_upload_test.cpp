// Replacing the content of a stored file ("Alterar Upload"): the new content
// reaches the server before anything of the old one is given up.
#include "dataclient/server_error.h"
#include "filestore/store_editing.h"
#include "filestore/store_validation.h"
#include "tests/filestore/file_store_fixture.h"
#include "tests/filestore/upload_breaker.h"

namespace kovra::testing_support {
namespace {

// Each test posts a document, hands a copy of the posted record to ChangeUploadStoredFile and then
// compares the office file, the stored record and the messages with the state before. Open has to
// run first, because it creates the identifiers and the store that Editing and Posted dereference.
// The record kept as before is a copy of the store's entry and carries no content, but it still
// yields the old server path once the replacement has changed the other copy.
constexpr int32_t kCompany = 3;
constexpr const char* kFolder = "ARQUIVOSDIVERSOS\\0003\\";

class ChangeUpload : public FileStoreFixture {
  protected:
    // Called by the test rather than from SetUp, because the settings are handed over as the
    // office starts and one test needs a smaller server limit.
    void Open(const std::map<std::string, std::string>& settings = {}) {
        StartOffice(false, settings);
        identifiers = OpenIdentifiers();
        store = OpenStore(kCompany);
    }

    // The bundle refers to the fixture's store and identifiers, so Open must have run. A test that
    // wants progress steps sets Progress on the copy it gets.
    StoreEditing Editing() {
        return StoreEditing{*store, *identifiers, {}, &user, nullptr, nullptr};
    }

    tRegQdArquivosDiversosStore Posted(const std::string& content) {
        tRegQdArquivosDiversosStore r;
        r.RefAno = 2025;
        r.RefMes = 4;
        ApplyIdentifier(r, *identifiers->FindId(2));
        r.Conteudo = content;
        r.Extensao = ".pdf";
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
        // Posting fills in the handle, which is how the entry is found on the next line.
        EXPECT_TRUE(PostStoredFile(Editing(), r));
        return store->Entry(store->PositionOfHandle(r.Handle));
    }

    tArqDivUsuarioAtual user{4, "11122233344", "Operador"};
    std::unique_ptr<tBlocoRegQdArquivosDiversosIdf> identifiers;
    std::unique_ptr<tBlocoRegQdArquivosDiversosStore> store;
};

// The key stays, so links to it in messages reach the new content.
TEST_F(ChangeUpload, TheNewContentReplacesTheOldAndTheKeyStays) {
    Open();
    const auto before = Posted("versao um");
    const std::string oldPath = kFolder + StoredFileName(before);
    ASSERT_EQ(OfficeFile(oldPath), "versao um");

    auto changed = before;
    changed.Conteudo = "versao dois, planilha";
    changed.Extensao = ".xlsx";
    changed.Observacoes = "Corrigida";
    // The call works on the record it is given: on success it has dropped the content and left the
    // new file name's parts in changed, while before still describes the old file.
    ASSERT_TRUE(ChangeUploadStoredFile(Editing(), changed));
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
    EXPECT_FALSE(changed.Conteudo);
    EXPECT_EQ(changed.Key, before.Key);
    // The new extension alone would make these two names differ. The next test keeps .pdf, so
    // there the names have to differ in some other part after the key.
    EXPECT_NE(StoredFileName(changed), StoredFileName(before));
    EXPECT_TRUE(StoredFileName(changed).starts_with(before.Key));
    EXPECT_TRUE(StoredFileName(changed).ends_with(".xlsx"));

    EXPECT_FALSE(OfficeFile(oldPath));
    EXPECT_EQ(OfficeFile(kFolder + StoredFileName(changed)), "versao dois, planilha");
    tRegQdArquivosDiversosStore reread;
    // The lookup gets nothing but the handle, so the fields compared below come from the stored
    // record and not from changed.
    reread.Handle = before.Handle;
    ASSERT_TRUE(store->ReadValue(reread));
    EXPECT_EQ(reread.Key, changed.Key);
    EXPECT_EQ(reread.Extensao, ".xlsx");
    EXPECT_EQ(reread.ArquivoConteudo, changed.ArquivoConteudo);
    EXPECT_EQ(reread.Observacoes, "Corrigida");
    EXPECT_EQ(reread.UsuarioId, 4);
    EXPECT_EQ(store->Count(), 1);
    EXPECT_EQ(store->Entry(0).Key, changed.Key);

    std::string back;
    std::string error;
    // Downloading through the reread record proves that the stored fields lead to the new file
    // name, not just those of the copy in memory.
    ASSERT_TRUE(store->Download(reread, &back, error)) << error;
    EXPECT_EQ(back, "versao dois, planilha");

    // A message's link to the key finds the new content.
    tRegQdArquivosDiversosStore linked;
    ASSERT_TRUE(store->ReadValueByKey(before.Key, false, linked));
    ASSERT_TRUE(store->Download(linked, &back, error)) << error;
    EXPECT_EQ(back, "versao dois, planilha");
}

// A second replacement names its content anew and removes the first one's.
TEST_F(ChangeUpload, ASecondReplacementRemovesTheFirstReplacementsContent) {
    Open();
    const auto before = Posted("versao um");
    auto first = before;
    first.Conteudo = "versao dois";
    ASSERT_TRUE(ChangeUploadStoredFile(Editing(), first));
    // Taken from the store again, so the second change starts from the file name that the first
    // one left there. That is the content it has to remove.
    auto second = store->Entry(store->PositionOfHandle(before.Handle));
    second.Conteudo = "versao tres";
    ASSERT_TRUE(ChangeUploadStoredFile(Editing(), second));
    EXPECT_EQ(second.Key, before.Key);
    // The extension is .pdf throughout, so two missing files and one present file also prove that
    // the three names differ.
    EXPECT_FALSE(OfficeFile(kFolder + StoredFileName(before)));
    EXPECT_FALSE(OfficeFile(kFolder + StoredFileName(first)));
    EXPECT_EQ(OfficeFile(kFolder + StoredFileName(second)), "versao tres");
}

TEST_F(ChangeUpload, WithoutANewFileNothingChanges) {
    Open();
    const auto before = Posted("original");
    auto none = before;
    EXPECT_FALSE(ChangeUploadStoredFile(Editing(), none));
    // Content that is present but empty takes another path than absent content: absent content
    // stops at one information message, while this record is validated, and the missing file and
    // the bad description are joined in a single error, each part ended by a carriage return.
    auto empty = before;
    empty.Conteudo = "";
    empty.Descricao = "x";
    EXPECT_FALSE(ChangeUploadStoredFile(Editing(), empty));
    EXPECT_EQ(messages.KindsAndTexts(),
              (std::vector<std::string>{
                  "I:Arquivo para Upload n\xE3o Definido.",
                  "E:Novo Arquivo n\xE3o Carregado.\rDescri\xE7\xE3o n\xE3o informada ou "
                  "inv\xE1lida.\r"}));
    EXPECT_EQ(OfficeFile(kFolder + StoredFileName(before)), "original");
}

// The server takes frames of at most 64 KiB here, so the first piece of a
// larger upload breaks the connection half-way through the transfer.
TEST_F(ChangeUpload, AFailedUploadKeepsTheOldDocument) {
    Open({{"MAX_UNPACKED_BYTES", "65536"}});
    // 10000 bytes stay well below the 65536 limit, so the first posting goes through; the
    // replacement of 1048576 bytes does not.
    const std::string original = Bytes(10000, 1);
    const auto before = Posted(original);
    const std::string oldPath = kFolder + StoredFileName(before);

    auto changed = before;
    changed.Conteudo = Bytes(1 << 20, 2);
    EXPECT_THROW(ChangeUploadStoredFile(Editing(), changed), EServidorDadosError);

    EXPECT_EQ(OfficeFile(oldPath), original);
    // The broken connection belongs to the fixture's client, so the checks use a new connection
    // and a store of their own. What they see comes from the server and not from the first store's
    // memory.
    TCD other;
    ASSERT_TRUE(office->Connect(other));
    tBlocoRegQdArquivosDiversosStore reread(&other);
    reread.SetCompany(kCompany);
    ASSERT_TRUE(reread.OpenChecked(true));
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.Entry(0).Key, before.Key);
    std::string back;
    std::string error;
    auto stored = reread.Entry(0);
    ASSERT_TRUE(reread.Download(stored, &back, error)) << error;
    EXPECT_EQ(back, original);
}

// The server refuses the second piece of the new content: the old document
// stays whole, and nothing is left under the new name.
TEST_F(ChangeUpload, AnUploadRefusedHalfWayLeavesNothingUnderTheNewName) {
    Open();
    const auto before = Posted("versao um");
    auto changed = before;
    // Three pieces, so that one arrives, the second is refused and the transfer ends with the
    // content incomplete.
    changed.Conteudo = Bytes(3 * TCD::kFilePieceSize, 3);
    // The path is worked out at the first progress step, by which time the replacement has given
    // changed its new name. Computed here, it would still be the old document's path, and the
    // wrong file would be frozen.
    UploadBreaker breaker([&] { return office->FileOf(kFolder + StoredFileName(changed)); },
                          messages);
    // The breaker must also receive the messages, since the first one shown makes the file
    // writable again and lets the cleanup remove it. Declared after the breaker, this scope ends
    // before the breaker is destroyed.
    ScopedMessagePort use(breaker);
    StoreEditing editing = Editing();
    editing.Progress = &breaker;
    bool changedOk = true;
    // The failure may come back as false or as an exception; both count as a refused change.
    try {
        changedOk = ChangeUploadStoredFile(editing, changed);
    } catch (const EServidorDadosError&) {
        changedOk = false;
    }
    if (!breaker.Broke()) GTEST_SKIP() << "no immutable files on this file system";
    EXPECT_FALSE(changedOk);
    // The server is asked through this same client below, so a lost connection would make the
    // remaining checks meaningless.
    ASSERT_TRUE(client.IsActive());
    ASSERT_NE(StoredFileName(changed), StoredFileName(before));
    EXPECT_FALSE(OfficeFile(kFolder + StoredFileName(changed)));
    EXPECT_FALSE(client.ServerFileExists(kFolder + StoredFileName(changed)));
    EXPECT_EQ(OfficeFile(kFolder + StoredFileName(before)), "versao um");

    // A message's link to the key still reaches the old content.
    tRegQdArquivosDiversosStore linked;
    ASSERT_TRUE(store->ReadValueByKey(before.Key, false, linked));
    std::string back;
    std::string error;
    ASSERT_TRUE(store->Download(linked, &back, error)) << error;
    EXPECT_EQ(back, "versao um");
}

}  // namespace
}  // namespace kovra::testing_support

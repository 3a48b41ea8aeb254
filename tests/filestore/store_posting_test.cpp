// Posting, changing and deleting stored files in a fresh office: the record,
// its content file on the server under the right name, and the messages.
#include "dataclient/server_error.h"
#include "filestore/store_editing.h"
#include "filestore/store_validation.h"
#include "foundation/date_time.h"
#include "tests/filestore/file_store_fixture.h"
#include "tests/filestore/immutable_file.h"
#include "tests/filestore/upload_breaker.h"

namespace kovra::testing_support {
namespace {

// Posting gives a record its key, writes it and sends the content to the company's folder, and the
// tests follow that record through change, refusal and deletion. SetUp prepares the identifiers
// first, because Selected looks them up, and ContentPath is meaningful only after posting has set
// the key. Outcomes are checked in three places: the store's list in memory, the records on the
// server and the files on the office's disk. Questions to the user are answered from a queue that
// must be filled before the call that asks.
constexpr int32_t kCompany = 7;

class StorePosting : public FileStoreFixture {
  protected:
    void SetUp() override {
        StartOffice(false);
        identifiers = OpenIdentifiers();
        tRegQdArquivosDiversosIdf unique;
        unique.Id = 1001;
        unique.Key = tBlocoRegQdArquivosDiversosIdf::KeyFor(1001);
        unique.Descricao = "DAS - Simples Nacional";
        unique.Departamento = 2;
        // Allows one file per period for this identifier. The refusal test depends on it, while
        // identifiers 1 and 3 let the user decide.
        unique.ArquivoUnico = true;
        unique.NomeAmigavel = "DAS";
        ASSERT_TRUE(identifiers->InsertValue(unique, 2));
        // Selected dereferences what FindId returns, so the identifier must be in this open block
        // as well as on the server before a test asks for 1001.
        identifiers->Add(unique);
        store = OpenStore(kCompany);
    }

    StoreEditing Editing() {
        return StoreEditing{*store, *identifiers, {}, &user, nullptr, nullptr};
    }

    // A record as the posting window leaves it: identifier chosen, file read.
    tRegQdArquivosDiversosStore Selected(int32_t identifier, std::string content,
                                         std::string extension = ".pdf") {
        tRegQdArquivosDiversosStore r;
        r.RefAno = 2025;
        r.RefMes = 5;
        // Brings in the identifier's own data, such as the description that the first test reads
        // back as Guia de INSS. The identifier must exist, since the result of the lookup is
        // dereferenced.
        ApplyIdentifier(r, *identifiers->FindId(identifier));
        r.Conteudo = std::move(content);
        r.Extensao = std::move(extension);
        return r;
    }

    std::string ContentPath(const tRegQdArquivosDiversosStore& r) {
        return "ARQUIVOSDIVERSOS\\0007\\" + StoredFileName(r);
    }

    tArqDivUsuarioAtual user{5, "12345678901", "Contador Respons\xE1vel"};
    std::unique_ptr<tBlocoRegQdArquivosDiversosIdf> identifiers;
    std::unique_ptr<tBlocoRegQdArquivosDiversosStore> store;
};

TEST_F(StorePosting, PostsTheRecordAndItsContentUnderTheKeyInTheCompanyFolder) {
    auto record = Selected(1, "%PDF-1.4 guia de INSS");
    record.DescricaoAux = " Matriz ";
    // The notes are normalised when posted: the line feed becomes a carriage return and line feed,
    // and the trailing blanks go. The blanks around Matriz above are trimmed too.
    record.Observacoes = "Primeira\nSegunda  ";
    ASSERT_TRUE(PostStoredFile(Editing(), record));
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
    // The content is released once it is on the server; neither the record nor the list entry
    // keeps the bytes.
    EXPECT_FALSE(record.Conteudo);
    EXPECT_GT(record.Handle, 0);
    EXPECT_TRUE(record.Key.starts_with("1__20250500_")) << record.Key;
    // The prefix has 12 characters: the identifier 1, two underscores, 20250500 for May 2025 and
    // one more underscore. A stamp of 17 characters follows, which makes 29 in all.
    EXPECT_EQ(record.Key.size(), std::string("1__20250500_").size() + 17);

    EXPECT_EQ(OfficeFile("ARQUIVOSDIVERSOS\\0007\\" + record.Key + ".pdf"),
              "%PDF-1.4 guia de INSS");

    // A second block on the same connection has to load its own entries, so the comparisons below
    // show what was stored and not what the first store remembers.
    tBlocoRegQdArquivosDiversosStore reread(&client);
    reread.SetCompany(kCompany);
    ASSERT_TRUE(reread.OpenChecked(true));
    ASSERT_EQ(reread.Count(), 1);
    const auto stored = reread.Entry(0);
    EXPECT_EQ(stored.Key, record.Key);
    EXPECT_EQ(stored.Descricao, "Guia de INSS");
    EXPECT_EQ(stored.DescricaoAux, "Matriz");
    EXPECT_EQ(stored.Departamento, 1);
    EXPECT_EQ(stored.Grupo, 1);
    EXPECT_EQ(stored.UsuarioId, 5);
    EXPECT_EQ(stored.UsuarioNome, "Contador Respons\xE1vel");
    EXPECT_EQ(stored.Observacoes, "Primeira\r\nSegunda");
    EXPECT_EQ(PostingStamp(stored), PostingStamp(record));
    EXPECT_FALSE(stored.Conteudo);
    EXPECT_EQ(store->Count(), 1);
    EXPECT_FALSE(store->Entry(0).Conteudo);
}

// The sizes are a single byte, exactly 512 KiB, one byte more, and 1060921 bytes, so content that
// ends on a round boundary and content that spills past it are both covered.
TEST_F(StorePosting, ContentsOfEverySizeTravelWhole) {
    for (std::size_t size : {std::size_t{1}, std::size_t{524288}, std::size_t{524289},
                             std::size_t{(1u << 20) + 12345}}) {
        auto record = Selected(3, Bytes(size, static_cast<unsigned>(size)), "bin");
        // Sets the four postings apart. They share identifier and period, and without a distinct
        // reference the second would raise the question about an existing record, for which no
        // answer is queued.
        record.ReferenciaAux = std::to_string(size);
        ASSERT_TRUE(PostStoredFile(Editing(), record)) << size;
        // The disk is compared first and the download afterwards, so a failure tells which
        // direction lost bytes.
        EXPECT_EQ(OfficeFile(ContentPath(record)), Bytes(size, static_cast<unsigned>(size)));
        std::string back;
        std::string error;
        ASSERT_TRUE(store->Download(record, &back, error)) << error;
        EXPECT_EQ(back, Bytes(size, static_cast<unsigned>(size))) << size;
    }
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(StorePosting, AnEmptyFileIsNotPosted) {
    auto record = Selected(1, "");
    EXPECT_FALSE(PostStoredFile(Editing(), record));
    auto none = Selected(1, "");
    // Absent content and content that is present but empty are different states of the record, yet
    // both must give the same error.
    none.Conteudo.reset();
    EXPECT_FALSE(PostStoredFile(Editing(), none));
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>(2, "E:Arquivo n\xE3o Carregado."));
    // The refusal comes before anything is written, so not even a record without content is left.
    EXPECT_EQ(store->CountKeys("1_", true), 0);

    std::string error;
    // The upload has its own check, with another text, for callers that do not go through
    // PostStoredFile.
    EXPECT_FALSE(store->Upload(record, &*record.Conteudo, error));
    // The literal is split because a hex escape swallows the hex digits that follow it, and the d
    // of the next piece would be read as part of the character.
    EXPECT_EQ(error,
              "Arquivo inv\xE1lido ou sem conte\xFA"
              "do.");
}

TEST_F(StorePosting, AOnePerPeriodIdentifierRefusesASecondFileWithoutAsking) {
    auto first = Selected(1001, "primeira");
    ASSERT_TRUE(PostStoredFile(Editing(), first));
    // A consent that must stay unused. If the posting did ask, this answer would let the second
    // file in, and the count of pending answers below would drop to 0.
    messages.QueueAnswer(true);
    auto second = Selected(1001, "segunda");
    EXPECT_FALSE(PostStoredFile(Editing(), second));
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:Registro j\xE1 inclu\xED"
                                       "do com a mesma chave. Exclua ou Altere o registro j\xE1 "
                                       "existente.\r"});
    EXPECT_EQ(messages.PendingAnswers(), 1);
    EXPECT_EQ(store->CountKeys("1001__20250500_", true), 1);
}

TEST_F(StorePosting, ASecondFileOfTheSamePeriodNeedsTheUsersConsent) {
    auto first = Selected(1, "primeira");
    ASSERT_TRUE(PostStoredFile(Editing(), first));
    const std::string question =
        "C:J\xE1 existe um registro com a mesma chave (Tipo de Arquivo / Per\xEDodo)\r\rIncluir "
        "mesmo assim ?";

    // Without consent nothing is posted. The question comes first, and a second message follows
    // the refusal.
    messages.QueueAnswer(false);
    auto refused = Selected(1, "recusada");
    EXPECT_FALSE(PostStoredFile(Editing(), refused));
    EXPECT_EQ(messages.Entries().size(), 2u);
    EXPECT_EQ(messages.KindsAndTexts()[0], question);
    EXPECT_EQ(messages.Entries()[0].Op, RecordingMessagePort::Operation::AskWithCare);

    messages.Clear();
    messages.QueueAnswer(true);
    auto accepted = Selected(1, "aceita");
    ASSERT_TRUE(PostStoredFile(Editing(), accepted));
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{question});
    // The prefix stands for identifier 1 in May 2025, so it counts both postings. Their keys
    // differ after it, in the time stamp.
    EXPECT_EQ(store->CountKeys("1__20250500_", true), 2);
    EXPECT_NE(accepted.Key, first.Key);

    auto otherPeriod = Selected(1, "junho");
    // June gives the prefix 1__20250600_, which no stored key has, so the file goes in without a
    // question.
    otherPeriod.RefMes = 6;
    messages.Clear();
    ASSERT_TRUE(PostStoredFile(Editing(), otherPeriod));
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(StorePosting, AChangeKeepsTheKeyAndTheContentFile) {
    auto record = Selected(1, "conteudo original");
    ASSERT_TRUE(PostStoredFile(Editing(), record));
    // Remembered before the change, so the name worked out from the reread record can be compared
    // with it: editing the descriptions must not move the content.
    const std::string path = ContentPath(record);
    auto changed = store->Entry(0);
    changed.DescricaoAux = "Nova descri\xE7\xE3o";
    changed.Observacoes = "Revisada";
    ASSERT_TRUE(ChangeStoredFile(Editing(), changed));
    EXPECT_EQ(changed.Key, record.Key);

    tRegQdArquivosDiversosStore reread;
    ASSERT_TRUE(store->ReadValueByKey(record.Key, false, reread));
    EXPECT_EQ(reread.DescricaoAux, "Nova descri\xE7\xE3o");
    EXPECT_EQ(reread.Observacoes, "Revisada");
    EXPECT_EQ(store->ServerFileName(reread, true), path);
    EXPECT_EQ(OfficeFile(path), "conteudo original");
    EXPECT_EQ(store->Entry(0).DescricaoAux, "Nova descri\xE7\xE3o");
}

TEST_F(StorePosting, AChangeWithBadDataIsRefusedWithItsMessages) {
    auto record = Selected(1, "x");
    ASSERT_TRUE(PostStoredFile(Editing(), record));
    auto changed = store->Entry(0);
    // Two letters are too few for a description and 13 is no month. Both complaints arrive in one
    // error, so the user can correct them together.
    changed.Descricao = "ab";
    changed.RefMes = 13;
    EXPECT_FALSE(ChangeStoredFile(Editing(), changed));
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{
                  "E:Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\rM\xEAs de Refer\xEAncia "
                  "n\xE3o informado ou inv\xE1lido.\r"});
    // The test changed a copy, and the refusal left the list entry as it was.
    EXPECT_EQ(store->Entry(0).Descricao, "Guia de INSS");
}

TEST_F(StorePosting, DeleteAsksThenRemovesContentAndRecord) {
    // A second document that must survive, to show that the deletion takes just the record it was
    // given.
    auto kept = Selected(1, "mantido");
    ASSERT_TRUE(PostStoredFile(Editing(), kept));
    auto record = Selected(3, "apagado");
    ASSERT_TRUE(PostStoredFile(Editing(), record));
    const std::string path = ContentPath(record);

    // Declining must leave the file in place, so this is checked before the real deletion.
    messages.QueueAnswer(false);
    EXPECT_FALSE(DeleteStoredFile(Editing(), record));
    EXPECT_TRUE(OfficeFile(path));
    EXPECT_EQ(messages.Entries().at(0).Text,
              "Confirma Exclus\xE3o ?\r\rO Arquivo postado ser\xE1 exclu\xED"
              "do no servidor.");
    EXPECT_TRUE(messages.Entries().at(0).Highlight);

    messages.QueueAnswer(true);
    ASSERT_TRUE(DeleteStoredFile(Editing(), record));
    EXPECT_FALSE(OfficeFile(path));
    EXPECT_EQ(store->Count(), 1);
    EXPECT_EQ(store->CountKeys("3_", true), 0);
    EXPECT_EQ(OfficeFile(ContentPath(kept)), "mantido");
}

// The server refuses the second piece of the content: the record stays,
// without content, and no part of the content is left under its name to be
// downloaded later as if it were whole.
TEST_F(StorePosting, AFailedUploadLeavesNoPartOfTheContent) {
    // Three pieces, so the refused second one leaves the file incomplete.
    auto record = Selected(1, Bytes(3 * TCD::kFilePieceSize, 9));
    // The path depends on the key, which the record receives during posting, so the breaker asks
    // for it at the first step and not here.
    UploadBreaker breaker([&] { return office->FileOf(ContentPath(record)); }, messages);
    // Routes the messages through the breaker, whose first message lifts the immutable flag;
    // without that the partial file could not be removed.
    ScopedMessagePort use(breaker);
    StoreEditing editing = Editing();
    editing.Progress = &breaker;
    bool posted = true;
    try {
        posted = PostStoredFile(editing, record);
    } catch (const EServidorDadosError&) {
        posted = false;
    }
    // Where the flag cannot be set the upload simply succeeds, and there is no failure to check.
    if (!breaker.Broke()) GTEST_SKIP() << "no immutable files on this file system";
    EXPECT_FALSE(posted);
    ASSERT_TRUE(client.IsActive());
    EXPECT_FALSE(OfficeFile(ContentPath(record)));
    EXPECT_FALSE(client.ServerFileExists(ContentPath(record)));
    // The record is written before its content, so it is still there after the failed upload.
    EXPECT_EQ(store->CountKeys("1_", true), 1);
    std::string back;
    std::string error;
    // A missing file gives a clear error here, where a partial one would have been handed over as
    // a complete document.
    EXPECT_FALSE(store->Download(record, &back, error));
    EXPECT_EQ(error, "Arquivo fonte (" + ContentPath(record) + ") n\xE3o existe no servidor.");
}

TEST_F(StorePosting, ARecordWhoseContentIsGoneCanStillBeDeleted) {
    auto record = Selected(1, "sumira");
    ASSERT_TRUE(PostStoredFile(Editing(), record));
    std::filesystem::remove(office->FileOf(ContentPath(record)));
    messages.QueueAnswer(true);
    // A missing content file is no obstacle. Otherwise a record that had lost its file could never
    // be removed from the list.
    EXPECT_TRUE(DeleteStoredFile(Editing(), record));
    EXPECT_EQ(store->Count(), 0);
    EXPECT_EQ(store->CountKeys("1_", true), 0);
}

TEST_F(StorePosting, AContentFileThatCannotBeDeletedKeepsTheRecord) {
    auto record = Selected(1, "preso");
    ASSERT_TRUE(PostStoredFile(Editing(), record));
    // An immutable file: not even the server's owner may delete it.
    const auto file = office->FileOf(ContentPath(record));
    if (!SetImmutable(file, true)) GTEST_SKIP() << "no immutable files on this file system";
    messages.QueueAnswer(true);
    EXPECT_FALSE(DeleteStoredFile(Editing(), record));
    // The last message is taken because the confirmation question comes before it.
    EXPECT_EQ(messages.KindsAndTexts().back(), "I:N\xE3o foi poss\xEDvel excluir o arquivo (" +
                                                   ContentPath(record) + ") no servidor.");
    // The content is deleted before the record, so when the first step fails the record remains
    // and the file can still be reached through it.
    EXPECT_EQ(store->Count(), 1);
    EXPECT_EQ(store->CountKeys("1_", true), 1);
    // Lifted again so that the office's folder can be removed after the test.
    SetImmutable(file, false);
    EXPECT_EQ(OfficeFile(ContentPath(record)), "preso");
}

TEST_F(StorePosting, HostileReferencesStayInsideTheCompanyFolder) {
    auto record = Selected(1, "hostil");
    // The reference tries to climb to company 2's folder and the extension tries to leave the
    // current one; together they contain the three separators searched for below.
    record.ReferenciaAux = "..\\..\\0002\\x/y:z";
    record.Extensao = "\\..\\evil";
    ASSERT_TRUE(PostStoredFile(Editing(), record)) << messages.Texts().front();
    const std::string name = StoredFileName(record);
    EXPECT_EQ(name.find_first_of("\\/:"), std::string::npos);
    const auto folder = office->FileOf("ARQUIVOSDIVERSOS\\0007");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(office->Root())) {
        // Collects the files lying directly in the company folder. The comparison then demands
        // exactly one, with the expected name.
        if (entry.is_regular_file() && entry.path().parent_path() == folder)
            files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{name});
    EXPECT_EQ(OfficeFile(ContentPath(record)), "hostil");
    // In a fresh office nothing else creates this folder, so its presence would mean that the
    // reference had been followed as a path.
    EXPECT_FALSE(std::filesystem::exists(office->FileOf("ARQUIVOSDIVERSOS\\0002")));
}

}  // namespace
}  // namespace kovra::testing_support

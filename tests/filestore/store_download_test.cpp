// Downloading stored files of the demo office: the save step, the history of
// identified users, the message link and the key dialog's checks.
#include <fstream>
#include <random>

#include "filestore/file_link.h"
#include "filestore/store_download.h"
#include "filestore/testing/recording_save_target.h"
#include "tests/filestore/file_store_fixture.h"

namespace kovra::testing_support {
namespace {

// The tests take one record of the demo office by this key and pass it to a downloader, which
// fetches the content, asks the save target for a destination, writes the bytes and, for a user it
// accepts, adds a history entry. The recording target answers in place of a person and remembers
// names and bytes. SetUp must have opened the store before Das is called, and Das returns a copy,
// so a change to it reaches the server only through a write. Results are compared with the
// office's file on disk and with a record read again by key.
constexpr const char* kDasKey = "1001__20250500_20250603101500000";

class StoreDownload : public FileStoreFixture {
  protected:
    void SetUp() override {
        StartOffice(true);
        identifiers = OpenIdentifiers();
        store = OpenStore(2);
        // Pins the demo data the tests rely on, so a change there stops them here and not in some
        // later comparison.
        ASSERT_EQ(store->Count(), 2);
    }

    tRegQdArquivosDiversosStore Das() {
        const auto position = store->PositionOfKey(kDasKey);
        EXPECT_GE(position, 0);
        return store->Entry(position);
    }

    std::string DasOnServer() {
        // Reads the office's disk directly, without the client. The result is dereferenced, so the
        // file must still exist under its original name when this is called.
        return *OfficeFile(std::string("ARQUIVOSDIVERSOS\\0002\\") + kDasKey + ".pdf");
    }

    RecordingSaveTarget target;
    tArqDivUsuarioAtual user{2, "98765432100", "Fiscal Dois"};
    std::unique_ptr<tBlocoRegQdArquivosDiversosIdf> identifiers;
    std::unique_ptr<tBlocoRegQdArquivosDiversosStore> store;
};

TEST_F(StoreDownload, SavesTheContentUnderTheProposedName) {
    auto das = Das();
    tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, target);
    // Starts as true to show that the downloader clears it: no user was given, so there is nothing
    // to record.
    bool recorded = true;
    ASSERT_TRUE(downloader.DownloadFile(&das, recorded));
    EXPECT_FALSE(recorded);
    // The name is made for people and not from the key: DAS, the reference year 2025, the month 05
    // and the extension.
    EXPECT_EQ(target.ProposedNames(), std::vector<std::string>{"DAS202505.pdf"});
    ASSERT_EQ(target.SavedFiles().size(), 1u);
    const auto written = target.Written("DAS202505.pdf");
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->starts_with("%PDF"));
    EXPECT_EQ(*written, DasOnServer());
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(StoreDownload, TheRealSaveStepWritesTheFileInItsFolder) {
    // A folder beside the office root, not within it, so the saved file never mixes with the
    // server's files. The test removes it at the end.
    const auto folder = office->Root().string() + "-downloads";
    std::filesystem::create_directories(folder);
    FolderSaveTarget saver(folder);
    auto das = Das();
    tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, saver);
    bool recorded = false;
    ASSERT_TRUE(downloader.DownloadFile(&das, recorded));
    std::ifstream in(std::filesystem::path(folder) / "DAS202505.pdf", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, DasOnServer());
    std::filesystem::remove_all(folder);
}

TEST_F(StoreDownload, AnIdentifiedUsersDownloadEntersTheHistory) {
    auto das = Das();
    tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, target, &user);
    bool recorded = false;
    ASSERT_TRUE(downloader.DownloadFile(&das, recorded));
    EXPECT_TRUE(recorded);
    ASSERT_TRUE(das.HistoricoDownload);
    EXPECT_EQ(das.HistoricoDownload->Count(), 1);
    // Nodes count from 1, so with a count of 1 this is the sole entry.
    EXPECT_EQ(das.HistoricoDownload->NodeAt(1)->Cpf, "98765432100");

    // Recording rewrites the stored record, so it is read again to show that the history arrived
    // and that the notes and the subject were not lost on the way.
    tRegQdArquivosDiversosStore reread;
    ASSERT_TRUE(store->ReadValueByKey(kDasKey, false, reread));
    ASSERT_TRUE(reread.HistoricoDownload);
    EXPECT_EQ(reread.HistoricoDownload->NodeAt(1)->Nome, "Fiscal Dois");
    EXPECT_EQ(reread.Observacoes, "Vencimento em 20/06/2025.");
    EXPECT_EQ(reread.AssuntoId, 1001);
    // The list entry in memory stays without the history; it is found on the record handed in and
    // on the one read by key.
    EXPECT_FALSE(store->Entry(store->PositionOfKey(kDasKey)).HistoricoDownload);
}

TEST_F(StoreDownload, TheHistoryKeepsTheLastTenDownloads) {
    auto das = Das();
    for (int i = 0; i < 12; ++i) {
        // Nine zeros and a number from 10 to 21 make the 11 digits a CPF needs. With fewer digits
        // the download would succeed but leave no entry, and the check of recorded would fail.
        tArqDivUsuarioAtual someone{10 + i, "000000000" + std::to_string(10 + i),
                                    "U" + std::to_string(i)};
        tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, target, &someone);
        bool recorded = false;
        ASSERT_TRUE(downloader.DownloadFile(&das, recorded));
        ASSERT_TRUE(recorded);
    }
    tRegQdArquivosDiversosStore reread;
    ASSERT_TRUE(store->ReadValueByKey(kDasKey, false, reread));
    // Twelve downloads were recorded, so two entries had to give way.
    ASSERT_EQ(reread.HistoricoDownload->Count(), 10);
    // Downloads within one second order by name (the history's key has whole
    // seconds), so only the newest one is sure to stay here; which one of the
    // same second goes first is pinned by the history's own tests.
    std::vector<std::string> names;
    for (const auto& entry : *reread.HistoricoDownload)
        names.push_back(entry.Nome);
    EXPECT_EQ(std::count(names.begin(), names.end(), "U11"), 1);
}

TEST_F(StoreDownload, UsersWithoutCpfOrNumberLeaveNoTrace) {
    // One case has the number 0 with a full CPF, one a CPF of 10 digits and one a CPF of blanks.
    // Each must still get the file; it is just the history entry that is left out.
    for (const tArqDivUsuarioAtual& someone :
         {tArqDivUsuarioAtual{0, "98765432100", "Sem n\xFAmero"},
          tArqDivUsuarioAtual{3, "9876543210", "CPF curto"},
          tArqDivUsuarioAtual{3, "   ", "Sem CPF"}}) {
        auto das = Das();
        tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, target, &someone);
        bool recorded = true;
        ASSERT_TRUE(downloader.DownloadFile(&das, recorded));
        EXPECT_FALSE(recorded) << someone.Name;
    }
    // One read after the three downloads is enough, since an entry from any of them would still be
    // there.
    tRegQdArquivosDiversosStore reread;
    ASSERT_TRUE(store->ReadValueByKey(kDasKey, false, reread));
    EXPECT_FALSE(reread.HistoricoDownload);
}

TEST_F(StoreDownload, CancelOrAFailedWriteSaveNothing) {
    auto das = Das();
    // The user given here would qualify for the history, so its absence at the end shows that an
    // entry depends on a finished save.
    tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, target, &user);
    bool recorded = true;
    target.AnswerCancel();
    EXPECT_FALSE(downloader.DownloadFile(&das, recorded));
    EXPECT_FALSE(recorded);
    // Cancelling is the user's own choice and stays silent, unlike the failed write below.
    EXPECT_TRUE(messages.Entries().empty());

    target.AnswerFile("/destino/das.pdf");
    target.FailWrites(true);
    EXPECT_FALSE(downloader.DownloadFile(&das, recorded));
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:Erro gravando arquivo destino (/destino/das.pdf)."});
    EXPECT_TRUE(target.SavedFiles().empty());
    tRegQdArquivosDiversosStore reread;
    ASSERT_TRUE(store->ReadValueByKey(kDasKey, false, reread));
    EXPECT_FALSE(reread.HistoricoDownload);
}

TEST_F(StoreDownload, AMissingContentFileIsReported) {
    auto das = Das();
    const std::string path = std::string("ARQUIVOSDIVERSOS\\0002\\") + kDasKey + ".pdf";
    // Removes the content behind the server's back and leaves the record, so the record is still
    // found and the failure comes from the fetch.
    std::filesystem::remove(office->FileOf(path));
    tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, target);
    bool recorded = false;
    EXPECT_FALSE(downloader.DownloadFile(&das, recorded));
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:Download do Arquivo :\r\rErro n\xE3o esperado :\r\r"
                                       "Arquivo fonte (" +
                                       path + ") n\xE3o existe no servidor."});
    // No name was proposed, which shows that the content is fetched before the user is asked where
    // to save it.
    EXPECT_TRUE(target.ProposedNames().empty());
}

TEST_F(StoreDownload, AnEmptyContentFileIsReportedAsAFailedLoad) {
    auto das = Das();
    const std::string path = std::string("ARQUIVOSDIVERSOS\\0002\\") + kDasKey + ".pdf";
    // Opening with trunc empties the file, and the temporary stream closes it at the end of the
    // statement, before the download reads it.
    std::ofstream(office->FileOf(path), std::ios::trunc);
    // Filled beforehand to show that a failed download also clears the caller's buffer, so old
    // bytes cannot pass for the result.
    std::string bytes = "antigo";
    std::string error;
    EXPECT_FALSE(store->Download(das, &bytes, error));
    EXPECT_EQ(error, "Falha ao Carregar : " + path);
    EXPECT_EQ(bytes, "");
}

TEST_F(StoreDownload, AClosedLibraryDownloadsTheGivenRecordWithoutRecording) {
    auto das = Das();
    // The given record is enough to find the content once the list is closed, but no history is
    // written, even though the user would qualify.
    ASSERT_TRUE(store->Close());
    tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, target, &user);
    bool recorded = true;
    ASSERT_TRUE(downloader.DownloadFile(&das, recorded));
    EXPECT_FALSE(recorded);
    EXPECT_EQ(*target.Written("DAS202505.pdf"), DasOnServer());
}

TEST_F(StoreDownload, AServerRecordWithAHostileExtensionProposesAPlainName) {
    auto das = Das();
    das.Extensao = "\\..\\..\\..\\home\\x\\.bashrc";
    ASSERT_TRUE(store->WriteValue(das, true));
    // Read before the rename, because DasOnServer looks under the original name.
    const std::string original = DasOnServer();
    // The changed extension changes the server file name worked out from the record, so the
    // content has to move there for the download to find it.
    std::filesystem::rename(
        office->FileOf(std::string("ARQUIVOSDIVERSOS\\0002\\") + kDasKey + ".pdf"),
        office->FileOf(store->ServerFileName(das, true)));
    EXPECT_EQ(OfficeFile(store->ServerFileName(das, true)), original);
    const std::filesystem::path folder = office->Root().string() + "-downloads";
    std::filesystem::create_directories(folder);
    FolderSaveTarget saver(folder);
    tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, saver);
    bool recorded = false;
    ASSERT_TRUE(downloader.DownloadFile(&das, recorded)) << messages.Texts().front();
    std::vector<std::string> saved;
    // The walk is recursive and lists folders too, so a separator that survived in the name would
    // show up as an extra entry.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        saved.push_back(entry.path().lexically_relative(folder).string());
    // Dropping the backslashes leaves three pairs of dots, then home, x and .bashrc, all joined to
    // DAS202505 as one plain file name.
    EXPECT_EQ(saved, std::vector<std::string>{"DAS202505......homex.bashrc"});
    std::filesystem::remove_all(folder);
}

TEST_F(StoreDownload, AMessageLinkFindsItsStoredFileOnTheServer) {
    // Blanks around the key are trimmed before the search, as a key pasted from a message may
    // carry them.
    const auto found = FindLinkedFile(*store, *identifiers, std::string("  ") + kDasKey + " ");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Descricao, "DAS - Simples Nacional");
    // A blank link finds nothing and shows no message, which is checked before the next call adds
    // one.
    EXPECT_FALSE(FindLinkedFile(*store, *identifiers, "   "));
    EXPECT_TRUE(messages.Entries().empty());
    // This is the true beginning of the key without its time stamp. It must fail, so a link has to
    // match the whole key and not a prefix.
    EXPECT_FALSE(FindLinkedFile(*store, *identifiers, "1001__20250500_"));
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:Arquivo para download n\xE3o encontrado."});
}

TEST_F(StoreDownload, AKeyOnlyOnTheServerIsNotAcceptedByTheKeyDialog) {
    EXPECT_EQ(ValidateFileLink(kDasKey, store.get()), "");
    tBlocoRegQdArquivosDiversosStore other(&client);
    other.SetCompany(2);
    // Opened without loading the entries: the key can be read from the server, as shown below, but
    // is not in the list that the dialog's check consults.
    ASSERT_TRUE(other.OpenChecked(false));
    tRegQdArquivosDiversosStore onServer;
    ASSERT_TRUE(other.ReadValueByKey(kDasKey, false, onServer));
    EXPECT_EQ(ValidateFileLink(kDasKey, &other), "Chave n\xE3o encontrada.");
    EXPECT_EQ(ValidateFileLink(" ", &other), "Chave n\xE3o informada.\r");
}

}  // namespace
}  // namespace kovra::testing_support

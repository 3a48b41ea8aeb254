// The progress windows of uploads and downloads: bytes and bar follow the
// pieces, and "&Cancelar" ends the transfer before its next piece; a
// cancelled upload leaves no content file behind.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "filestore/store_download.h"
#include "filestore/store_editing.h"
#include "filestore/store_validation.h"
#include "filestore/transfer_window.h"
#include "filestore/ui/transfer_progress_form.h"
#include "tests/filestore_ui/windows_fixture.h"

namespace kovra::testing_support {
namespace {

constexpr int32_t kCompany = 3;
constexpr const char* kFolder = "ARQUIVOSDIVERSOS\\0003\\";

// A progress window that leaves its last bytes line behind when it closes;
// with cancel, the user presses "&Cancelar" once the first piece moved the bar.
class WatchedForm : public TTransferProgressForm {
  public:
    WatchedForm(const std::string& title, const std::vector<std::string>& lines, QString& last,
                bool cancel)
        : TTransferProgressForm(title, lines), last_(last), cancel_(cancel) {}
    // This body runs before the base class destroys its widgets, so the label can still be found.
    // The text goes into a string of the fixture, which outlives the form.
    ~WatchedForm() override { last_ = findChild<QLabel*>("bytes")->text(); }
    // The base moves the bar first, so the click follows a counted piece. With cancel set, every
    // further step clicks again.
    void Step(int64_t by) override {
        TTransferProgressForm::Step(by);
        if (cancel_) QTest::mouseClick(findChild<QPushButton*>("cancelar"), Qt::LeftButton);
    }

  private:
    QString& last_;
    bool cancel_;
};

class TransferWindows : public WindowsFixture {
  protected:
    // Every window the transfers open; cancelled once its bar moved when asked.
    TransferWindowFactory Windows(bool cancel) {
        // Holds a pointer to the fixture, so it must not be called once the test has ended. Each
        // call records one title, so titles.size() is the number of windows opened so far.
        return [this, cancel](const std::string& title, const std::vector<std::string>& lines) {
            auto* form = new WatchedForm(title, lines, lastBytes, cancel);
            titles.push_back(title);
            shownLines.push_back(lines);
            return std::unique_ptr<ProgressIndicator>(form);
        };
    }

    // Call only after Open(): identifiers is null before it, and the result of FindId(2) is
    // dereferenced unchecked, so identifier 2 must exist.
    tRegQdArquivosDiversosStore Large(std::size_t size) {
        tRegQdArquivosDiversosStore r;
        r.RefAno = 2025;
        r.RefMes = 4;
        ApplyIdentifier(r, *identifiers->FindId(2));
        r.Conteudo = Bytes(size, 7);
        r.Extensao = ".bin";
        return r;
    }

    StoreEditing Editing() {
        return StoreEditing{*store, *identifiers, {}, &office, nullptr, nullptr};
    }

    // Hides the office that Open() reads through office->Root(); in this class and its tests the
    // name means the user who posts.
    tArqDivUsuarioAtual office{4, "", "Operador"};

    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> shownLines;
    QString lastBytes;
};

TEST_F(TransferWindows, UploadAndDownloadShowTheirWindowsWithBytes) {
    Open(kCompany, false);
    ScopedTransferWindows windows(Windows(false));
    // Two full pieces and 10 bytes more, so the count must also come out right when the last piece
    // is short.
    auto record = Large(2 * TCD::kFilePieceSize + 10);
    // Copied before the post, so the comparison below does not depend on what posting does with
    // the record.
    const std::string bytes = *record.Conteudo;
    ASSERT_TRUE(PostStoredFile(Editing(), record));
    const std::string path = store->ServerFileName(record, true);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "Carga do Arquivo para o Servidor");
    EXPECT_EQ(shownLines[0],
              (std::vector<std::string>{"Nome do Arquivo Destino no Servidor : " + path,
                                        "Carregando " + std::to_string(bytes.size()) + " bytes"}));
    // QString::arg puts the one value in both places of %1, so the last line must show the whole
    // size as done.
    EXPECT_EQ(lastBytes, QString("%1 de %1 bytes").arg(bytes.size()));

    std::string back;
    std::string error;
    ASSERT_TRUE(store->Download(record, &back, error)) << error;
    EXPECT_EQ(back, bytes);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], "Download");
    EXPECT_EQ(shownLines[1],
              std::vector<std::string>{"Nome do Arquivo Fonte no Servidor : " + path});
}

TEST_F(TransferWindows, ACancelledUploadLeavesNoContentFile) {
    Open(kCompany, false);
    ScopedTransferWindows windows(Windows(true));
    // Four pieces leave more to send after the click on the first, so the cancel still has
    // something to stop.
    auto record = Large(4 * TCD::kFilePieceSize);
    EXPECT_FALSE(PostStoredFile(Editing(), record));
    ASSERT_GT(record.Handle, 0);  // the record stays, without content, as told
    EXPECT_TRUE(client.IsActive());
    EXPECT_FALSE(OfficeFile(kFolder + StoredFileName(record)));
    ASSERT_FALSE(messages.Entries().empty());
    EXPECT_TRUE(messages.Entries().back().Text.starts_with(
        "Carga do Arquivo para o Servidor :\r\rErro n\xE3o esperado :\r\r"));
}

TEST_F(TransferWindows, ACancelledDownloadSavesNothing) {
    Open(kCompany, false);
    auto record = Large(4 * TCD::kFilePieceSize);
    // Posted before the cancelling windows are installed, so the upload completes and only the
    // download is cut short.
    ASSERT_TRUE(PostStoredFile(Editing(), record));
    ScopedTransferWindows windows(Windows(true));
    FolderSaveTarget target(downloads);
    tQdArquivosDiversosStoreDownload downloader(*store, *identifiers, target);
    bool recorded = false;
    EXPECT_FALSE(downloader.DownloadFile(&record, recorded));
    EXPECT_TRUE(client.IsActive());
    EXPECT_TRUE(std::filesystem::is_empty(downloads));
    // The connection serves the next request as before.
    std::string back;
    std::string error;
    // The cancelling factory is still in scope here; without this line it would cut the second
    // download short too.
    SetTransferWindowFactory(nullptr);
    ASSERT_TRUE(store->Download(record, &back, error)) << error;
    EXPECT_EQ(back.size(), 4u * TCD::kFilePieceSize);
}

}  // namespace
}  // namespace kovra::testing_support

// The key dialog of a new message and the download of a message's link on
// another workstation.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "filestore/ui/biblioteca_form.h"
#include "filestore/ui/chave_dados_form.h"
#include "filestore/ui/chave_download_form.h"
#include "filestore/ui/file_store_windows.h"
#include "filestore/ui/store_movimento_frame.h"
#include "tests/filestore_ui/windows_fixture.h"

namespace kovra::testing_support {
namespace {

// Works the dialogs through their child widgets, found by object name, and judges the result by
// the recorded messages, the returned link and the history read back from the store. OpenKeyDialog
// and OpenDownloadFromLink block while their dialog is open, so the WhenModal handler that will
// drive it has to be registered before the call. Message texts are compared byte for byte in
// Latin-1, where \xE3 is "ã", behind a prefix for the message kind.
constexpr const char* kDasKey = "1001__20250500_20250603101500000";

using KeyDialog = WindowsFixture;

TEST_F(KeyDialog, AnUnknownKeyIsRefusedAndTheDialogStays) {
    Open(2);
    tKovraQdArqDivChaveDadosForm dialog(*context, store.get());
    dialog.show();
    EXPECT_EQ(dialog.Message().LeadingIcon, 229);
    EXPECT_EQ(dialog.Message().TrailingIcon, 230);
    // Same identifier and reference as a stored key with another timestamp, so the key is well
    // formed and only the lookup can fail.
    Child<QLineEdit>(&dialog, "chave")->setText("1001__20250500_19990101000000000");
    QTest::mouseClick(Child<QPushButton>(&dialog, "ok"), Qt::LeftButton);
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"E:Chave n\xE3o encontrada."});
    EXPECT_TRUE(dialog.isVisible());

    // Blanks count as no key at all: the message differs from the one for an unknown key. The
    // first message is still in the list, hence back().
    Child<QLineEdit>(&dialog, "chave")->setText("   ");
    QTest::mouseClick(Child<QPushButton>(&dialog, "ok"), Qt::LeftButton);
    EXPECT_EQ(messages.KindsAndTexts().back(), "E:Chave n\xE3o informada.\r");
    EXPECT_TRUE(dialog.isVisible());
}

// The library opens as a picker on the typed key; the chosen file gives its
// key and the text that describes it.
TEST_F(KeyDialog, AChosenFileGivesItsKeyAndText) {
    Open(2);
    std::optional<FileLinkMessage> message;
    // Runs second: the library opens from inside the click made by the key dialog's handler below.
    WhenModal<TBibliotecaArquivosForm>([](TBibliotecaArquivosForm* library) {
        // Fills the list now, so that SelectKey has rows to search.
        library->LoadOnce();
        EXPECT_FALSE(Child<QPushButton>(library, "download")->isVisible());
        library->Frame().SelectKey(kDasKey);
        library->accept();
        // Registered only at this point because the key dialog's first handler has already been
        // used for the search click. This one confirms the dialog after the library has handed its
        // key back.
        WhenModal<tKovraQdArqDivChaveDadosForm>(
            [](tKovraQdArqDivChaveDadosForm* dialog) { dialog->accept(); });
    });
    WhenModal<tKovraQdArqDivChaveDadosForm>([](tKovraQdArqDivChaveDadosForm* dialog) {
        QTest::mouseClick(Child<QToolButton>(dialog, "procurarChave"), Qt::LeftButton);
    });
    message = OpenKeyDialog(*context, store.get(), nullptr);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Link, kDasKey);
    // The text joins the file's description, its reference (05/2025, from the key part 20250500)
    // and its department, then a blank line and the file's notes.
    EXPECT_EQ(message->Text,
              "DAS - Simples Nacional; Referencia (05/2025); Departamento (Fiscal)\r\n\r\n"
              "Vencimento em 20/06/2025.");
    EXPECT_EQ(message->LeadingIcon, 229);
    EXPECT_EQ(message->TrailingIcon, 230);
    // The streamed front() is evaluated only when the check fails, so it never touches an empty
    // list.
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
}

// The key of the message reaches a second workstation, which downloads the
// file through the download window and records its user's download.
TEST_F(KeyDialog, ALinkIsDownloadedOnASecondWorkstation) {
    Open(2);
    // A separate connection with its own identifier and store blocks, so nothing in memory is
    // shared with the fixture's store.
    TCD other;
    ASSERT_TRUE(office->Connect(other));
    tBlocoRegQdArquivosDiversosIdf otherIdentifiers(&other);
    ASSERT_TRUE(otherIdentifiers.OpenChecked(true));
    tBlocoRegQdArquivosDiversosStore otherStore(&other);
    otherStore.SetCompany(2);
    ASSERT_TRUE(otherStore.OpenChecked(false));
    const tArqDivUsuarioAtual elisa{5, "12312312312", "ELISA RAMOS"};
    FileStoreWindowContext otherContext{other, otherIdentifiers, &elisa};
    // Writes straight into the fixture's download folder in place of asking with a save dialog.
    otherContext.SaveTargets = [this](QWidget*) {
        return std::make_unique<FolderSaveTarget>(downloads);
    };

    WhenModal<TKovraChaveDownloadForm>([](TKovraChaveDownloadForm* window) {
        EXPECT_EQ(window->windowTitle(), "Bibilioteca de Arquivos Diversos : Download");
        EXPECT_TRUE(Child<QPushButton>(window, "download")->hasFocus() ||
                    Child<QPushButton>(window, "download")->isDefault());
        QTest::mouseClick(Child<QPushButton>(window, "download"), Qt::LeftButton);
    });
    // The blanks around the key must be ignored, as a link copied from a message may carry them.
    OpenDownloadFromLink(otherContext, otherStore, std::string(" ") + kDasKey + " ", nullptr);
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_EQ(Downloaded("DAS202505.pdf"),
              OfficeFile(std::string("ARQUIVOSDIVERSOS\\0002\\") + kDasKey + ".pdf"));
    // Read through the first workstation's store, so the history entry must have travelled through
    // the server.
    tRegQdArquivosDiversosStore reread;
    ASSERT_TRUE(store->ReadValueByKey(kDasKey, false, reread));
    ASSERT_TRUE(reread.HistoricoDownload);
    // Nodes count from 1: the file starts without history, and this is its first download.
    EXPECT_EQ(reread.HistoricoDownload->NodeAt(1)->Nome, "ELISA RAMOS");

    // No handler is registered here, because an unknown key has to end in the message without a
    // window opening.
    OpenDownloadFromLink(otherContext, otherStore, "1001__20250500_19990101000000000", nullptr);
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:Arquivo para download n\xE3o encontrado."});
}

}  // namespace
}  // namespace kovra::testing_support

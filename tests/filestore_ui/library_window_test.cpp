// The library window of a company with documents: its list, the pages of the
// selected file, downloads through the save step and the history they leave.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "filestore/ui/biblioteca_form.h"
#include "filestore/ui/hist_download_frame.h"
#include "filestore/ui/store_movimento_frame.h"
#include "tests/filestore_ui/windows_fixture.h"
#include "uikit/grade_vt.h"

namespace kovra::testing_support {
namespace {

// Opens the library window on one key and acts on it as a user would, with clicks and keys sent to
// its grid and buttons. The options given to Library() decide which buttons show, while the
// context stays shared with the window, so a user changed later counts for the next download.
// Results are checked in the window, in the download folder and in records read back from the
// store. The key itself can be read from the row it produces: identifier 1001, reference 05/2025
// with day 00, then the posting time 03/06/2025 10:15:00:000.
constexpr const char* kDasKey = "1001__20250500_20250603101500000";

class LibraryWindow : public WindowsFixture {
  protected:
    // Shows the window before loading it, so callers get a filled list and meaningful isVisible()
    // answers. The caller owns the window, and references to its frame or grid end with it.
    std::unique_ptr<TBibliotecaArquivosForm> Library(TBibliotecaArquivosForm::Options options) {
        auto window = std::make_unique<TBibliotecaArquivosForm>(*context, *store, options);
        window->show();
        window->LoadOnce();
        return window;
    }
    // Collects the texts of one row in column order, so an index into the result is the column
    // number.
    static std::vector<std::string> Row(TGradeVT& grid, int row) {
        std::vector<std::string> texts;
        for (int column = 0; column < grid.Model().columnCount(); ++column)
            texts.push_back(grid.Model().ColumnText(row, column));
        return texts;
    }
};

TEST_F(LibraryWindow, ListsTheCompanysFilesAndOpensOnTheKey) {
    Open(2);
    auto window = Library({kDasKey, true, true, false});
    TGradeVT& grid = window->Frame().Grid();
    ASSERT_EQ(grid.RowCount(), 2);
    const auto selected = window->Frame().Selected();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->Key, kDasKey);
    const auto row = Row(grid, grid.FocusedRow());
    // Has to be an ASSERT: the checks below index up to column 10 and must not run on a shorter
    // row.
    ASSERT_EQ(row.size(), 12u);
    EXPECT_EQ(row[0], "1001");
    // The reference part 20250500 has day 00, so only month and year are shown.
    EXPECT_EQ(row[4], "05/2025");
    EXPECT_EQ(row[6], "03/06/2025  10:15:00:000");
    EXPECT_EQ(row[10], std::string(kDasKey) + ".pdf");
    EXPECT_EQ(Child<QPlainTextEdit>(window.get(), "observacoes")->toPlainText(),
              "Vencimento em 20/06/2025.");
    EXPECT_TRUE(Child<QPushButton>(window.get(), "download")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(window.get(), "alterarUpload")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(window.get(), "gerarAnuncio")->isVisible());
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(LibraryWindow, APickerHidesItsButtonsAndAnswersTheConfirmedRow) {
    Open(2);
    // With these options off the window serves only to choose a file, so Return on the grid
    // accepts it and does not start a download.
    auto window = Library({kDasKey, false, false, false});
    EXPECT_FALSE(Child<QPushButton>(window.get(), "download")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(window.get(), "copiarChave")->isVisible());
    QTest::keyClick(&window->Frame().Grid(), Qt::Key_Return);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    ASSERT_TRUE(window->Chosen());
    EXPECT_EQ(window->Chosen()->Key, kDasKey);
}

// Two office users download the same file: the "Downloads" page lists both,
// and the saved bytes are the server's.
TEST_F(LibraryWindow, TheHistoryPageShowsTwoDownloadsByDifferentUsers) {
    Open(2);
    // Both users are declared before the window because the context keeps only a pointer to them.
    const tArqDivUsuarioAtual ana{1, "11122233344", "ANA PAULA FERREIRA"};
    const tArqDivUsuarioAtual bruno{2, "55566677788", "BRUNO CARVALHO"};
    auto window = Library({kDasKey, true, true, false});
    for (const tArqDivUsuarioAtual* user : {&ana, &bruno}) {
        // The same window serves both users: it has to look the user up at each download, not once
        // when it is built.
        context->User = user;
        window->Frame().SelectKey(kDasKey);
        QTest::mouseClick(Child<QPushButton>(window.get(), "download"), Qt::LeftButton);
        EXPECT_EQ(Downloaded("DAS202505.pdf"),
                  OfficeFile(std::string("ARQUIVOSDIVERSOS\\0002\\") + kDasKey + ".pdf"));
        // Without this, the second turn could pass on the copy left by the first user.
        std::filesystem::remove(downloads / "DAS202505.pdf");
    }
    EXPECT_TRUE(messages.Entries().empty());
    auto* history = Child<TListaQdArqDivStoreHistDownLoadFrame>(window.get(), "downloads");
    ASSERT_EQ(history->Count(), 2);
    TGradeVT& grid = history->Grid();
    // Joining the two 11-digit values checks both rows and their order at once: 11122233344
    // followed by 55566677788, the earlier download first.
    EXPECT_EQ(grid.Model().ColumnText(0, 1) + grid.Model().ColumnText(1, 1),
              "1112223334455566677788");
    EXPECT_EQ(grid.Model().ColumnText(1, 2), "BRUNO CARVALHO");
    // Tab indexes count from 0, so this is the second page.
    EXPECT_FALSE(Child<QTabWidget>(window.get(), "paginas")->tabIcon(1).isNull());

    // Another workstation sees the same history on the server.
    TCD other;
    ASSERT_TRUE(office->Connect(other));
    // A new block on its own connection, so the two entries can only come from what was stored,
    // not from the window's list.
    tBlocoRegQdArquivosDiversosStore elsewhere(&other);
    elsewhere.SetCompany(2);
    ASSERT_TRUE(elsewhere.OpenChecked(true));
    const auto das = elsewhere.Entry(elsewhere.PositionOfKey(kDasKey));
    ASSERT_TRUE(das.HistoricoDownload);
    EXPECT_EQ(das.HistoricoDownload->Count(), 2);
}

TEST_F(LibraryWindow, WithoutAnOfficeUserTheDownloadLeavesNoHistory) {
    Open(2);
    auto window = Library({kDasKey, true, true, false});
    QTest::mouseClick(Child<QPushButton>(window.get(), "download"), Qt::LeftButton);
    EXPECT_TRUE(Downloaded("DAS202505.pdf"));
    EXPECT_EQ(Child<TListaQdArqDivStoreHistDownLoadFrame>(window.get(), "downloads")->Count(), 0);
    // The empty page alone would not prove that nothing was written. The stored record must have
    // no history object at all, not one with zero entries.
    tRegQdArquivosDiversosStore reread;
    ASSERT_TRUE(store->ReadValueByKey(kDasKey, false, reread));
    EXPECT_FALSE(reread.HistoricoDownload);
}

}  // namespace
}  // namespace kovra::testing_support

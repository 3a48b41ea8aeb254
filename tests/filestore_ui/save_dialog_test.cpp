// The save step of the windows: the save dialog proposes the stored file's
// local name with the filter "Todos (*.*)", the bytes land in the chosen
// file, the program's current folder stays, and the file action dialog
// follows with the choice kept for the rest of the run.
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "filestore/ui/biblioteca_form.h"
#include "filestore/ui/print01_form.h"
#include "filestore/ui/qt_save_target.h"
#include "tests/filestore_ui/windows_fixture.h"

namespace kovra::testing_support {
namespace {

constexpr const char* kDasKey = "1001__20250500_20250603101500000";

using SaveDialog = WindowsFixture;

TEST_F(SaveDialog, ProposesTheNameAndSavesWhereChosen) {
    Open(2);
    context->SaveTargets = nullptr;  // the real dialog
    const QString currentFolder = QDir::currentPath();
    const std::filesystem::path chosen = downloads / "guia-maio.pdf";
    QStringList filters;
    QString proposed;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        WhenModal<TPrint01Form>([](TPrint01Form* actions) {
            EXPECT_EQ(actions->windowTitle(), "A\u00E7\u00E3o para o Arquivo");
            EXPECT_TRUE(Child<QRadioButton>(actions, "abrir")->isChecked());
            Child<QRadioButton>(actions, "nenhuma")->setChecked(true);
            QTest::mouseClick(Child<QPushButton>(actions, "ok"), Qt::LeftButton);
        });
        dialog->selectFile(QString::fromStdString(chosen.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    TBibliotecaArquivosForm library(*context, *store, {kDasKey, true, true, false});
    library.show();
    library.LoadOnce();
    QTest::mouseClick(Child<QPushButton>(&library, "download"), Qt::LeftButton);

    EXPECT_EQ(filters, QStringList{"Todos (*.*)"});
    EXPECT_EQ(proposed, "DAS202505.pdf");
    EXPECT_EQ(Downloaded("guia-maio.pdf"),
              OfficeFile(std::string("ARQUIVOSDIVERSOS\\0002\\") + kDasKey + ".pdf"));
    EXPECT_EQ(QDir::currentPath(), currentFolder);
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();

    // The action chosen stays for the next saved file.
    TPrint01Form next(chosen);
    EXPECT_EQ(next.ChosenAction(), TPrint01Form::kNenhuma);
}

TEST_F(SaveDialog, CancellingTheDialogSavesNothing) {
    Open(2);
    context->SaveTargets = nullptr;
    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    TBibliotecaArquivosForm library(*context, *store, {kDasKey, true, true, false});
    library.show();
    library.LoadOnce();
    QTest::mouseClick(Child<QPushButton>(&library, "download"), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::is_empty(downloads));
    EXPECT_TRUE(messages.Entries().empty());
}

}  // namespace
}  // namespace kovra::testing_support

/*
 * Lets the user pick where a download goes and, once it is written, hands the file to
 * OfferFileAction. The last folder is a static shared by all targets, so a new QtSaveTarget starts
 * where an earlier one left off.
 */
#include "filestore/ui/qt_save_target.h"

#include <QDir>
#include <QFileDialog>

#include "filestore/ui/print01_form.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

namespace fs = std::filesystem;

QString& LastFolder() {
    static QString folder = QDir::homePath();
    return folder;
}

}  // namespace

QtSaveTarget::QtSaveTarget(QWidget* parent) : FolderSaveTarget({}), parent_(parent) {}

std::optional<fs::path> QtSaveTarget::Choose(const std::string& proposedName) {
    QFileDialog dialog(parent_, QString(), LastFolder(), "Todos (*.*)");
    dialog.setObjectName("SaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.selectFile(QString::fromStdString(LocalPathFromText(proposedName).string()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const fs::path file(dialog.selectedFiles().front().toStdString());
    std::error_code error;
    // With the error_code overload a failing check does not throw. A missing folder is answered
    // like a cancel, and LastFolder changes only past this test.
    if (!fs::is_directory(file.parent_path(), error)) return std::nullopt;
    LastFolder() = QString::fromStdString(file.parent_path().string());
    return file;
}

void QtSaveTarget::Saved(const fs::path& file) {
    OfferFileAction(file, parent_);
}

}  // namespace kovra

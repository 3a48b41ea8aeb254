#include "messaging/ui/file_hooks.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "filestore/ui/print01_form.h"

namespace kovra {

namespace {

ConversationFileHooks Defaults() {
    ConversationFileHooks hooks;
    // Attachments are first looked for in the user's documents, then in the
    // folder the last ones came from.
    hooks.ChooseAttachments = [](QWidget* parent) {
        static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QStringList files =
            QFileDialog::getOpenFileNames(parent, QString(), folder, "Todos os Arquivos (*.*)");
        if (!files.isEmpty()) folder = QFileInfo(files.first()).absolutePath();
        return files;
    };
    hooks.ChooseSaveFile = [](QWidget* parent, const QString& proposed) {
        return QFileDialog::getSaveFileName(parent, QString(), proposed, "Todos (*.*)");
    };
    const FileActionDesktop desktop = DesktopFileActions();
    hooks.OpenWithDesktop = desktop.OpenFile;
    hooks.ShowInFolder = desktop.ShowInFolder;
    return hooks;
}

}  // namespace

ConversationFileHooks& FileHooks() {
    static ConversationFileHooks hooks = Defaults();
    return hooks;
}

}  // namespace kovra

#include "messaging/ui/file_hooks.h"

#include <QFileDialog>

#include "filestore/ui/print01_form.h"

namespace kovra {

namespace {

ConversationFileHooks Defaults() {
    ConversationFileHooks hooks;
    hooks.ChooseAttachments = [](QWidget* parent) {
        return QFileDialog::getOpenFileNames(parent, QString(), QString(),
                                             "Todos os Arquivos (*.*)");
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

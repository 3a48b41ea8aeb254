#include "messaging/ui/file_hooks.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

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
    hooks.OpenWithDesktop = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    // Desktops differ in how a file is selected in their file manager; its
    // folder is what every one of them opens.
    hooks.ShowInFolder = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    };
    return hooks;
}

}  // namespace

ConversationFileHooks& FileHooks() {
    static ConversationFileHooks hooks = Defaults();
    return hooks;
}

}  // namespace kovra

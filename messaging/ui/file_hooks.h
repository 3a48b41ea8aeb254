#pragma once
// Where the conversation window meets the workstation's files: the file
// chooser of the attachment dialog, the save dialog of a download and the
// desktop's opening of a file or folder. The defaults use the platform's
// dialogs and desktop; tests put their own in.
//
// Thread rules: UI thread.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kovra {

struct ConversationFileHooks {
    // The files to attach, in the chooser's order; empty when cancelled.
    std::function<QStringList(QWidget* parent)> ChooseAttachments;
    // Where to save a download, proposing a name; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& proposed)> ChooseSaveFile;
    // Opens a file (or a folder) with the desktop; false when it could not.
    std::function<bool(const QString& path)> OpenWithDesktop;
    // Shows a file selected in the file manager; false when it could not.
    std::function<bool(const QString& path)> ShowInFolder;
};

ConversationFileHooks& FileHooks();

}  // namespace kovra

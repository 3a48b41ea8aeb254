#pragma once
// QtSaveTarget: the save step of a download on the desktop. A save dialog
// (filter "Todos (*.*)", asking before it replaces a file, the folder must
// exist) proposes the name; the bytes are written as FolderSaveTarget writes
// them (a temporary file that then replaces the target); the saved file is
// offered to the file action dialog. The program's current folder is never
// changed. The dialog opens in the folder of the last file saved.

#include <QPointer>
#include <QWidget>

#include "filestore/save_target.h"

namespace kovra {

class QtSaveTarget : public FolderSaveTarget {
  public:
    explicit QtSaveTarget(QWidget* parent);

    std::optional<std::filesystem::path> Choose(const std::string& proposedName) override;
    void Saved(const std::filesystem::path& file) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace kovra

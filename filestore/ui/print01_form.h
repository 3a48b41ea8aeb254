#pragma once
// TPrint01Form, "Ação para o Arquivo": what to do with a file just saved:
// open it with its program, show it in its folder, or nothing, and whether to
// copy its name to the clipboard. The choice and the toggle stay as the user
// left them for the rest of the run ("Abrir Arquivo" and off at start).
// Escape (or the close box) cancels: the file stays saved, nothing is done
// with it and the choice kept is the one before.
//
// Object names for tests: arquivo, abrir, mostrar, nenhuma, copiar, ok.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>

class QCheckBox;
class QRadioButton;

namespace kovra {

class TPrint01Form : public QDialog {
    Q_OBJECT

  public:
    enum Action { kAbrir, kMostrar, kNenhuma };

    TPrint01Form(const std::filesystem::path& file, QWidget* parent = nullptr);

    Action ChosenAction() const;
    bool CopyName() const;

  protected:
    void done(int result) override;

  private:
    QRadioButton* abrir_ = nullptr;
    QRadioButton* mostrar_ = nullptr;
    QRadioButton* nenhuma_ = nullptr;
    QCheckBox* copiar_ = nullptr;
};

// How a choice is carried out; false when the desktop could not.
struct FileActionDesktop {
    std::function<bool(const QString& file)> OpenFile;
    std::function<bool(const QString& file)> ShowInFolder;
};

// The desktop's own: the file with its program, its folder in the file
// manager (desktops differ in how they select a file there; every one opens
// the folder).
FileActionDesktop DesktopFileActions();

// Shows the dialog for a saved file and does what the user chose.
void OfferFileAction(const std::filesystem::path& file, QWidget* parent,
                     const FileActionDesktop& desktop = DesktopFileActions());

}  // namespace kovra

#pragma once
// TPrint01Form ("Ação para o Arquivo"): what to do with a file just saved:
// open it, show it in its folder or nothing, and whether to copy its name to
// the clipboard. The choices stay as the user left them for the rest of the
// run. Widgets by object name: "open", "folder", "none", "copyName", "ok".

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace kovra {

class TPrint01Form : public QDialog {
    Q_OBJECT
  public:
    enum Action { kOpen, kShowInFolder, kNothing };
    struct Choices {
        Action Chosen = kOpen;
        bool CopyName = false;
    };
    static Choices& RunChoices();

    TPrint01Form(const QString& path, QWidget* parent);
    void accept() override;
    void reject() override;

  private:
    QRadioButton* open_;
    QRadioButton* folder_;
    QRadioButton* none_;
    QCheckBox* copyName_;
};

// Shows the dialog for a saved file and carries out the choice.
void RunFileAction(const QString& path, QWidget* parent);

}  // namespace kovra

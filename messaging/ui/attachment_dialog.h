#pragma once
// tKovraAnexosDadosForm ("Anexos"): writes an attachment message: the files
// of the workstation, read whole into memory when chosen, and an optional
// text. The file chooser opens before the dialog; when no file is chosen the
// dialog never shows. Files larger than the attachment limit are refused.
// Widgets by object name: "include", "delete", "files", "text", "ok",
// "cancel".

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <map>

class QPlainTextEdit;
class QTreeWidget;

namespace kovra {

class tKovraMensagemIndividual;

class tKovraAnexosDadosForm : public QDialog {
    Q_OBJECT
  public:
    tKovraAnexosDadosForm(tKovraMensagemIndividual& message, QWidget* parent);
    // Adds the files to the message, each path once; false when none is listed.
    bool AddFiles(const QStringList& paths);
    void accept() override;
    QTreeWidget* Files() const { return files_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Include();
    void DeleteSelected();
    void OpenSelected();
    void Redraw();

    tKovraMensagemIndividual& message_;
    QTreeWidget* files_;
    QPlainTextEdit* text_;
    // The workstation's own path of each file listed here, by entry number.
    std::map<int32_t, QString> localFiles_;
};

// The chooser first (or the given files, when dropped or pasted), then the
// dialog. False when cancelled or when no file could be listed.
bool EditAttachmentMessage(tKovraMensagemIndividual& message, QWidget* parent,
                           const QStringList& given = {});

}  // namespace kovra

#pragma once
// tKovraQdArqDivChaveDadosForm, "Biblioteca de Arquivos Diversos": attaches the
// key of a stored file to a new message. The key picture and the key field's
// search button open the library as a picker on the key typed so far;
// choosing a file takes its key and, when the message is still blank, the
// text that describes it. "&Ok" checks the key (against the library's loaded
// block, when there is a library) and keeps the dialog open on a refusal.
//
// Object names for tests: chavePicture, chave, procurarChave, mensagem, ok,
// cancelar.

#include <QDialog>
#include <string>

#include "filestore/qd_arquivos_diversos_store.h"

class QLineEdit;
class QPlainTextEdit;

namespace kovra {

struct FileStoreWindowContext;

// What the dialog makes of the new message.
struct FileLinkMessage {
    std::string Text;  // cp1252, line breaks as CR LF
    std::string Link;  // the stored file's key
    int LeadingIcon = 0;
    int TrailingIcon = 0;
};

class tKovraQdArqDivChaveDadosForm : public QDialog {
    Q_OBJECT

  public:
    // store: the library of the conversation's company, or none.
    tKovraQdArqDivChaveDadosForm(FileStoreWindowContext& context,
                                 tBlocoRegQdArquivosDiversosStore* store,
                                 QWidget* parent = nullptr);

    const FileLinkMessage& Message() const { return message_; }
    // Opens the library as a picker; a chosen file fills the fields.
    void OpenLibrary();

    // Confirms (the grid's confirm action, "&Ok"); refused while nothing is chosen.
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FileStoreWindowContext& context_;
    tBlocoRegQdArquivosDiversosStore* store_;
    FileLinkMessage message_;
    QLineEdit* chave_ = nullptr;
    QPlainTextEdit* mensagem_ = nullptr;
};

}  // namespace kovra

#pragma once
// The identification dialog of a file identifier, "Quadrel : Arquivos
// Diversos : Identificação " (the caption ends with a blank): code, one file
// per period, caption, short name, department, periodicity, group, subject
// and the message posted with it. "&Ok" runs the core's checks and keeps the
// dialog open while they refuse.
//
// Object names for tests: id, arquivoUnico, descricao, nomeAmigavel,
// departamento, periodicidade, grupo, assunto, assuntoTexto, mensagem, ok,
// cancelar.

#include <QDialog>

#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/subject_lookup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kovra {

class TQdArqDivIdfDadosForm : public QDialog {
    Q_OBJECT

  public:
    TQdArqDivIdfDadosForm(const tBlocoRegQdArquivosDiversosIdf& identifiers, SubjectFinder subjects,
                          const tRegQdArquivosDiversosIdf& record, bool including,
                          QWidget* parent = nullptr);

    const tRegQdArquivosDiversosIdf& Record() const { return record_; }
    void accept() override;

  private:
    // The choices and numbers; the texts are taken checked.
    void Take();
    void ShowSubject();

    const tBlocoRegQdArquivosDiversosIdf& identifiers_;
    SubjectFinder subjects_;
    tRegQdArquivosDiversosIdf record_;
    bool including_;
    QLineEdit* id_ = nullptr;
    QCheckBox* arquivoUnico_ = nullptr;
    QLineEdit* descricao_ = nullptr;
    QLineEdit* nomeAmigavel_ = nullptr;
    QComboBox* departamento_ = nullptr;
    QComboBox* periodicidade_ = nullptr;
    QComboBox* grupo_ = nullptr;
    QLineEdit* assunto_ = nullptr;
    QLabel* assuntoTexto_ = nullptr;
    QPlainTextEdit* mensagem_ = nullptr;
    QLabel* mensagemLabel_ = nullptr;
};

}  // namespace kovra

#pragma once
// TQdArqDivStoreDadosPanel: the data panel of a stored file, shared by the
// posting window (step 2), the change-upload window and the download window
// (read-only). It shows a record and writes the typed values back into one;
// the checks are the core's (filestore/store_validation.h).
//
// Identifier and reference fields are editable only when including; when not
// including, reference parts that are 0 are hidden. Choosing an identifier
// (typing its code, or the picker) applies it to the record.
//
// Object names for tests: identificador, procurarIdentificador, departamento,
// grupo, descricao, chave, descricaoAux, referenciaAux, ano, mes, dia,
// assunto, procurarAssunto, assuntoTexto, observacoes.

#include <QFrame>
#include <functional>
#include <optional>

#include "filestore/store_context.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace kovra {

class TQdArqDivStoreDadosPanel : public QFrame {
    Q_OBJECT

  public:
    enum class Mode { kIncluding, kChanging, kReadOnly };

    TQdArqDivStoreDadosPanel(const tBlocoRegQdArquivosDiversosIdf& identifiers,
                             SubjectFinder subjects, QWidget* parent = nullptr);

    void Show(const tRegQdArquivosDiversosStore& record, Mode mode);
    // The record shown, with the typed values.
    tRegQdArquivosDiversosStore Record();
    // The same after the field checks of the typed texts; none after a
    // check's message was shown (the texts stay for editing).
    std::optional<tRegQdArquivosDiversosStore> CheckedRecord();

    // Opens the identifier picker on a code; answers the chosen code (0: none).
    std::function<int32_t(int32_t code)> PickIdentifier;

  private:
    void Build();
    void TakeTyped();
    void IdentifierTyped();
    void ShowFields();
    void ShowSubjectText();

    const tBlocoRegQdArquivosDiversosIdf& identifiers_;
    SubjectFinder subjects_;
    tRegQdArquivosDiversosStore record_;
    Mode mode_ = Mode::kIncluding;
    QLineEdit* identificador_ = nullptr;
    QToolButton* procurar_ = nullptr;
    QToolButton* procurarAssunto_ = nullptr;  // none without a subject choice
    QComboBox* departamento_ = nullptr;
    QComboBox* grupo_ = nullptr;
    QLineEdit* descricao_ = nullptr;
    QLineEdit* chave_ = nullptr;
    QLineEdit* descricaoAux_ = nullptr;
    QLineEdit* referenciaAux_ = nullptr;
    QLineEdit* ano_ = nullptr;
    QLineEdit* mes_ = nullptr;
    QLineEdit* dia_ = nullptr;
    QLineEdit* assunto_ = nullptr;
    QLabel* assuntoTexto_ = nullptr;
    QPlainTextEdit* observacoes_ = nullptr;
    QLabel* anoLabel_ = nullptr;
    QLabel* mesLabel_ = nullptr;
    QLabel* diaLabel_ = nullptr;
    QLabel* assuntoLabel_ = nullptr;
};

}  // namespace kovra

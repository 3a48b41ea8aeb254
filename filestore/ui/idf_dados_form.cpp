/*
 * Builds a dialog over a private copy of an identifier record and hands the edited copy back
 * through Record(). The constructor fills the fields from the copy, and ShowSubject follows the
 * subject number to show its text and the message box. Confirming runs accept, which checks the
 * three texts, lets Take gather the other fields and has the whole record validated against the
 * identifier block. Saving the result is left to the caller.
 */
#include "filestore/ui/idf_dados_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "filestore/idf_validation.h"
#include "filestore/input_fields.h"
#include "filestore/ui/form_fields.h"
#include "filestore/ui/subject_choice.h"
#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "uikit/colour_apply.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

using Self = TQdArqDivIdfDadosForm;

// The list on the record's code, on its first entry when the code is unknown.
QComboBox* CodeListOn(const tMovListaIDs& codes, const char* name, int32_t code, QWidget* parent) {
    // findData answers -1 for a code that is not in the list, and max turns that into 0. Take
    // later reads the code of whichever entry is current, so an unknown code is replaced by the
    // first entry's.
    QComboBox* list = CodeList(codes, name, parent);
    list->setCurrentIndex(std::max(0, list->findData(code)));
    return list;
}

void AddRow(QFormLayout* form, const char* caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(ToQString(caption), parent);
    label->setBuddy(field);
    label->setWordWrap(true);
    form->addRow(label, field);
}

}  // namespace

// The record is copied, so a cancelled dialog leaves the caller's own untouched. The identifier
// block is held by reference and has to outlive the dialog.
Self::TQdArqDivIdfDadosForm(const tBlocoRegQdArquivosDiversosIdf& identifiers,
                            SubjectFinder subjects, const tRegQdArquivosDiversosIdf& record,
                            bool including, QWidget* parent)
    : QDialog(parent),
      identifiers_(identifiers),
      subjects_(std::move(subjects)),
      record_(record),
      including_(including) {
    setObjectName("TQdArqDivIdfDadosForm");
    setWindowTitle(ToQString("Quadrel : Arquivos Diversos : Identifica\xE7\xE3o "));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    id_ = DigitsEdit(10, "id", this);
    id_->setText(QString::number(record_.Id));
    // The ID can be typed for a new record alone; Take reads the field back under the same
    // condition.
    id_->setReadOnly(!including_);
    AddRow(form, "ID", id_, this);
    arquivoUnico_ = new QCheckBox(
        ToQString("Permitir o V\xEDnculo de Apenas UM Arquivo a Este Identificador"), this);
    arquivoUnico_->setObjectName("arquivoUnico");
    arquivoUnico_->setChecked(record_.ArquivoUnico);
    form->addRow(arquivoUnico_);
    descricao_ = new QLineEdit(ToQString(record_.Descricao), this);
    descricao_->setObjectName("descricao");
    descricao_->setMaxLength(tQdArqDivIdfCampos::kDescricaoCapacity);
    AddRow(form, "Descri\xE7\xE3o", descricao_, this);
    nomeAmigavel_ = new QLineEdit(ToQString(record_.NomeAmigavel), this);
    nomeAmigavel_->setObjectName("nomeAmigavel");
    nomeAmigavel_->setMaxLength(tQdArqDivIdfCampos::kNomeAmigavelCapacity);
    AddRow(
        form,
        "Nome Amig\xE1vel do Arquivo ( Opcional - Se n\xE3o informado ser\xE1 formado atrav\xE9s "
        "da \"Descri\xE7\xE3o\")",
        nomeAmigavel_, this);
    departamento_ =
        CodeListOn(tIDsArqDivDepto::Instance(), "departamento", record_.Departamento, this);
    // The department is fixed once the identifier exists. A disabled list still answers
    // currentData, so Take can read it in both cases.
    departamento_->setEnabled(including_);
    AddRow(form, "Departamento", departamento_, this);
    periodicidade_ = CodeListOn(tIDsArqDivPeriodicidade::Instance(), "periodicidade",
                                record_.Periodicidade, this);
    AddRow(form, "Periodicidade", periodicidade_, this);
    grupo_ = CodeListOn(tIDsArqDivGrupo::Instance(), "grupo", record_.Grupo, this);
    AddRow(form, "Grupo Especial", grupo_, this);
    assunto_ = DigitsEdit(10, "assunto", this);
    // A subject of 0 means none and leaves the field empty instead of showing a zero.
    if (record_.AssuntoId != 0) assunto_->setText(QString::number(record_.AssuntoId));
    assuntoTexto_ = new QLabel(this);
    assuntoTexto_->setObjectName("assuntoTexto");
    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(assunto_);
    // The search button may be absent, and the row then goes without it. The department is read
    // when the callback runs, so it follows a choice made after the dialog opened.
    if (QToolButton* search = SubjectSearchButton(
            assunto_, [this] { return static_cast<int16_t>(departamento_->currentData().toInt()); },
            [] {}, this))
        subjectRow->addWidget(search);
    subjectRow->addWidget(assuntoTexto_, 1);
    auto* subjectLabel = new QLabel("Assunto Kovra", this);
    subjectLabel->setBuddy(assunto_);
    form->addRow(subjectLabel, subjectRow);
    // Windows line ends become single newlines for the editor: "a\r\nb" is loaded as "a\nb".
    mensagem_ = new QPlainTextEdit(ToQString(record_.Mensagem).replace("\r\n", "\n"), this);
    mensagem_->setObjectName("mensagem");
    mensagem_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mensagemLabel_ = new QLabel("Mensagem a Ser Enviada na Postagem", this);
    mensagemLabel_->setBuddy(mensagem_);
    form->addRow(mensagemLabel_, mensagem_);
    layout->addLayout(form, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("ok");
    ok->setIcon(PictureByName("BLUE_CHECKED", 16));
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancelar", this);
    cancel->setObjectName("cancelar");
    cancel->setIcon(PictureByName("BLUE_X", 16));
    connect(ok, &QPushButton::clicked, this, &Self::accept);
    connect(cancel, &QPushButton::clicked, this, &Self::reject);
    connect(assunto_, &QLineEdit::textChanged, this, &Self::ShowSubject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    ApplyPadraoCor(this, true, 0, nullptr, 2);
    // The subject field was filled before its textChanged signal was connected, so this direct
    // call sets the first state of the subject text and the message box.
    ShowSubject();
}

// The message is offered only with a subject to post it under.
void Self::ShowSubject() {
    const int32_t code = NumberOf(assunto_);
    // No lookup is made without a finder or with a code of 0 or less. A code the finder does not
    // know, say 999, gives a blank text, yet the message box stays visible because that depends on
    // the number alone.
    const auto subject = subjects_ && code > 0 ? subjects_(code) : std::nullopt;
    assuntoTexto_->setText(subject ? ToQString(subject->Text) : QString());
    mensagemLabel_->setVisible(code > 0);
    mensagem_->setVisible(code > 0);
    mensagem_->setEnabled(code > 0);
}

void Self::Take() {
    // On a change the ID stays as it came with the record, whatever the field shows.
    if (including_) record_.Id = NumberOf(id_);
    record_.ArquivoUnico = arquivoUnico_->isChecked();
    record_.Departamento = static_cast<int16_t>(departamento_->currentData().toInt());
    record_.Periodicidade = static_cast<int16_t>(periodicidade_->currentData().toInt());
    record_.Grupo = static_cast<int16_t>(grupo_->currentData().toInt());
    record_.AssuntoId = NumberOf(assunto_);
    // A record without a subject must not keep the text of the one it had before.
    if (record_.AssuntoId <= 0) record_.AssuntoDescricao.clear();
}

void Self::accept() {
    // What the record cannot keep is told before anything is taken.
    const std::optional<std::string> descricao =
        CheckedLine(kIdentifierDescriptionField, descricao_->text());
    if (!descricao) return;
    const std::optional<std::string> nomeAmigavel =
        CheckedLine(kFriendlyNameField, nomeAmigavel_->text());
    if (!nomeAmigavel) return;
    // The plain text editor has no maximum length of its own, unlike the two line edits, so the
    // message is cut to the entry limit before it is checked.
    const std::optional<std::string> mensagem =
        CheckedText(kPostingMessageField,
                    mensagem_->toPlainText().left(tQdArqDivIdfCampos::kMensagemEntryLimit));
    if (!mensagem) return;
    // From here record_ holds the typed values even if the validation below refuses them. Record()
    // is therefore to be read after an accepted dialog, not after a cancelled one.
    Take();
    record_.Descricao = *descricao;
    record_.NomeAmigavel = *nomeAmigavel;
    record_.Mensagem = *mensagem;
    const std::string messages = ValidateIdentifier(record_, including_, identifiers_, subjects_);
    if (!messages.empty()) {
        // Returning without the base accept keeps the dialog open with the entries in place for
        // correction.
        ShowError(messages);
        return;
    }
    QDialog::accept();
}

}  // namespace kovra

/*
 * Shows one stored-file record in a form and takes the typed values back into the panel's own
 * copy. Show sets record_ and mode_, and ShowFields fills the widgets from them; TakeTyped goes
 * the other way, on behalf of Record, CheckedRecord and IdentifierTyped. The mode decides what
 * TakeTyped accepts: everything editable when including, only auxiliary description, subject and
 * observations when changing, nothing when read-only. The record given to Show is copied, so a
 * caller has to ask for the result.
 */
#include "filestore/ui/store_data_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "filestore/input_fields.h"
#include "filestore/store_validation.h"
#include "filestore/ui/form_fields.h"
#include "filestore/ui/subject_choice.h"
#include "foundation/file_store_codes.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

using Self = TQdArqDivStoreDadosPanel;

// A limit of 0 leaves QLineEdit's own maximum length in place; it does not mean that no text fits.
QLineEdit* TextEdit(int limit, const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (limit > 0) edit->setMaxLength(limit);
    return edit;
}

// In these fields 0 means not given and shows as empty: 2024 gives "2024", 0 gives "".
QString Number(int32_t value) {
    return value != 0 ? QString::number(value) : QString();
}

// findData answers -1 for a code the list does not hold, and index -1 clears the selection, so an
// unknown code shows as an empty box.
void SelectCode(QComboBox* list, int32_t code) {
    list->setCurrentIndex(list->findData(code));
}

QLabel* Label(const char* caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(ToQString(caption), parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// The identifiers are kept by reference, not copied, so the block must outlive the panel.
Self::TQdArqDivStoreDadosPanel(const tBlocoRegQdArquivosDiversosIdf& identifiers,
                               SubjectFinder subjects, QWidget* parent)
    : QFrame(parent), identifiers_(identifiers), subjects_(std::move(subjects)) {
    setObjectName("TQdArqDivStoreDadosPanel");
    Build();
}

void Self::Build() {
    auto* form = new QFormLayout(this);
    identificador_ = DigitsEdit(10, "identificador", this);
    procurar_ = new QToolButton(this);
    procurar_->setObjectName("procurarIdentificador");
    procurar_->setIcon(PictureByName("BLUE_PROCURAR", 16));
    procurar_->setAccessibleName("Procurar Identificador");
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(identificador_);
    idRow->addWidget(procurar_);
    idRow->addStretch();
    form->addRow(Label("Identificador do Tipo do Arquivo", identificador_, this), idRow);
    departamento_ = CodeList(tIDsArqDivDepto::Instance(), "departamento", this);
    departamento_->setEnabled(false);
    form->addRow(Label("Departamento", departamento_, this), departamento_);
    grupo_ = CodeList(tIDsArqDivGrupo::Instance(), "grupo", this);
    grupo_->setEnabled(false);
    form->addRow(Label("Grupo Especial", grupo_, this), grupo_);
    descricao_ = TextEdit(100, "descricao", this);
    descricao_->setReadOnly(true);
    form->addRow(Label("Descri\xE7\xE3o", descricao_, this), descricao_);
    chave_ = TextEdit(0, "chave", this);
    chave_->setReadOnly(true);
    form->addRow(Label("Chave", chave_, this), chave_);
    descricaoAux_ = TextEdit(0, "descricaoAux", this);
    form->addRow(Label("Descri\xE7\xE3o Auxiliar", descricaoAux_, this), descricaoAux_);
    referenciaAux_ = TextEdit(100, "referenciaAux", this);
    form->addRow(Label("Refer\xEAncia Auxiliar", referenciaAux_, this), referenciaAux_);
    ano_ = DigitsEdit(4, "ano", this);
    anoLabel_ = Label("Refer\xEAncia : Ano", ano_, this);
    form->addRow(anoLabel_, ano_);
    mes_ = DigitsEdit(2, "mes", this);
    mesLabel_ = Label("Refer\xEAncia : M\xEAs", mes_, this);
    form->addRow(mesLabel_, mes_);
    dia_ = DigitsEdit(2, "dia", this);
    diaLabel_ = Label("Refer\xEAncia : Dia", dia_, this);
    form->addRow(diaLabel_, dia_);
    assunto_ = DigitsEdit(10, "assunto", this);
    assuntoTexto_ = new QLabel(this);
    assuntoTexto_->setObjectName("assuntoTexto");
    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(assunto_);
    // The department is passed as a function because record_ is replaced by each Show; a value
    // read here would stay that of the empty record.
    procurarAssunto_ = SubjectSearchButton(
        assunto_, [this] { return record_.Departamento; }, [this] { ShowSubjectText(); }, this);
    if (procurarAssunto_ != nullptr) subjectRow->addWidget(procurarAssunto_);
    subjectRow->addWidget(assuntoTexto_, 1);
    assuntoLabel_ = Label("Assunto Kovra", assunto_, this);
    form->addRow(assuntoLabel_, subjectRow);
    observacoes_ = new QPlainTextEdit(this);
    observacoes_->setObjectName("observacoes");
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break the "e" of "es" would become part of \xF5.
    form->addRow(Label("Observa\xE7\xF5"
                       "es",
                       observacoes_, this),
                 observacoes_);

    // editingFinished comes on Enter or when the field loses focus, not on each keystroke, so a
    // half-typed code is not looked up.
    connect(identificador_, &QLineEdit::editingFinished, this, &Self::IdentifierTyped);
    connect(assunto_, &QLineEdit::editingFinished, this, &Self::ShowSubjectText);
    connect(procurar_, &QToolButton::clicked, this, [this] {
        if (!PickIdentifier) return;
        const int32_t code = PickIdentifier(NumberOf(identificador_));
        if (code <= 0) return;
        // setText does not raise editingFinished, so the picked code is applied by the direct call
        // that follows. An answer of 0 or less has already left the typed code untouched.
        identificador_->setText(QString::number(code));
        IdentifierTyped();
    });
}

void Self::Show(const tRegQdArquivosDiversosStore& record, Mode mode) {
    record_ = record;
    mode_ = mode;
    ShowFields();
}

void Self::ShowFields() {
    const bool including = mode_ == Mode::kIncluding;
    const bool readOnly = mode_ == Mode::kReadOnly;
    const tRegQdArquivosDiversosStore& r = record_;
    identificador_->setText(Number(r.ArquivoId));
    SelectCode(departamento_, r.Departamento);
    SelectCode(grupo_, r.Grupo);
    descricao_->setText(ToQString(r.Descricao));
    chave_->setText(ToQString(r.Key));
    descricaoAux_->setText(ToQString(r.DescricaoAux));
    referenciaAux_->setText(ToQString(r.ReferenciaAux));
    ano_->setText(Number(r.RefAno));
    mes_->setText(Number(r.RefMes));
    dia_->setText(Number(r.RefDia));
    assunto_->setText(Number(r.AssuntoId));
    // The record holds CR LF line ends and the widget LF: "a\r\nb" shows as "a\nb", and TakeTyped
    // turns it back.
    observacoes_->setPlainText(ToQString(r.Observacoes).replace("\r\n", "\n"));

    identificador_->setReadOnly(!including);
    procurar_->setVisible(including);
    for (QLineEdit* edit : {referenciaAux_, ano_, mes_, dia_})
        edit->setReadOnly(!including);
    descricaoAux_->setReadOnly(readOnly);
    descricaoAux_->setEnabled(!readOnly);
    observacoes_->setReadOnly(readOnly);
    assunto_->setReadOnly(readOnly);

    // Only the reference parts the identifier's periodicity uses are offered
    // when including; elsewhere the parts that are 0 are hidden.
    const auto identifier = identifiers_.FindId(r.ArquivoId);
    const int periodicity = identifier ? identifier->Periodicidade : 0;
    // When changing a record with year 2024, month 5 and day 0, year and month show and day is
    // hidden. When including, the values do not count, only the periodicity, which is 0 while the
    // identifier is not found.
    const bool year = including ? UsesYear(periodicity) : r.RefAno != 0;
    const bool month = including ? UsesMonth(periodicity) : r.RefMes != 0;
    const bool day = including ? UsesDay(periodicity) : r.RefDia != 0;
    anoLabel_->setVisible(year), ano_->setVisible(year);
    mesLabel_->setVisible(month), mes_->setVisible(month);
    diaLabel_->setVisible(day), dia_->setVisible(day);
    // The subject row needs a finder to turn codes into text, so without one it stays hidden in
    // every mode.
    const bool subject = subjects_ && !readOnly;
    assuntoLabel_->setVisible(subject), assunto_->setVisible(subject);
    assuntoTexto_->setVisible(subject);
    if (procurarAssunto_ != nullptr) procurarAssunto_->setVisible(subject);
    ShowSubjectText();
}

void Self::IdentifierTyped() {
    if (mode_ != Mode::kIncluding) return;
    // This must come before ShowFields, which rewrites all the widgets from record_: a reference
    // or observation typed before the identifier would otherwise be lost.
    TakeTyped();
    if (const auto identifier = identifiers_.FindId(record_.ArquivoId)) {
        ApplyIdentifier(record_, *identifier);
    }
    ShowFields();
}

// Looks up the code standing in the field, not record_.AssuntoId, so the text is right before
// TakeTyped has run. A code the finder does not know clears the text.
void Self::ShowSubjectText() {
    if (!subjects_) return;
    const auto subject = subjects_(NumberOf(assunto_));
    assuntoTexto_->setText(subject ? ToQString(subject->Text) : QString());
}

void Self::TakeTyped() {
    tRegQdArquivosDiversosStore& r = record_;
    if (mode_ == Mode::kIncluding) {
        r.ArquivoId = NumberOf(identificador_);
        r.ReferenciaAux = FromQString(referenciaAux_->text());
        // The casts rely on the digit limits set in Build: 9999 fits int16_t and 99 fits uint8_t.
        // A wider field would need a wider type in the record.
        r.RefAno = static_cast<int16_t>(NumberOf(ano_));
        r.RefMes = static_cast<uint8_t>(NumberOf(mes_));
        r.RefDia = static_cast<uint8_t>(NumberOf(dia_));
    }
    if (mode_ == Mode::kReadOnly) return;
    r.DescricaoAux = FromQString(descricaoAux_->text());
    // Without a finder the user never sees the subject, so the code the record came with is left
    // alone.
    if (subjects_) r.AssuntoId = NumberOf(assunto_);
    r.Observacoes = FromQString(observacoes_->toPlainText().replace("\n", "\r\n"));
}

tRegQdArquivosDiversosStore Self::Record() {
    TakeTyped();
    return record_;
}

// The checks run in a fixed order and stop at the first failure, before TakeTyped, so a refused
// text does not change record_. The auxiliary reference is checked only when including, since it
// cannot be edited otherwise.
std::optional<tRegQdArquivosDiversosStore> Self::CheckedRecord() {
    if (mode_ == Mode::kReadOnly) return Record();
    std::optional<std::string> reference;
    if (mode_ == Mode::kIncluding) {
        reference = CheckedLine(kAuxReferenceField, referenciaAux_->text());
        if (!reference) return std::nullopt;
    }
    const std::optional<std::string> description =
        CheckedLine(kAuxDescriptionField, descricaoAux_->text());
    if (!description) return std::nullopt;
    const std::optional<std::string> observations =
        CheckedText(kObservationsField, observacoes_->toPlainText());
    if (!observations) return std::nullopt;
    TakeTyped();
    // TakeTyped has just stored the raw texts, so the checked ones must be written after it; in
    // the other order the raw ones would win.
    if (reference) record_.ReferenciaAux = *reference;
    record_.DescricaoAux = *description;
    record_.Observacoes = *observations;
    return record_;
}

}  // namespace kovra

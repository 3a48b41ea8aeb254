/*
 * Lists the subjects of one block in a grid and edits them through a modal data window.
 * BindSubjectList gives the maintenance window and the choice dialog the same columns, and the
 * grid hands records back as pointers that IndexOfRecord turns into block positions. The
 * maintenance window works on a copy of the selected record: the data window checks and fills the
 * copy, then Store passes it to the block and the grid is refreshed. The department last stored is
 * kept for the process and proposed for the next new subject.
 */
#include "messaging/ui/subject_windows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "messaging/input_fields.h"
#include "uikit/grade_vt.h"
#include "uikit/picture_button.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

enum : int32_t { kTagCode = 1, kTagText, kTagDepartment, kTagPeriodicity };

// Divides the distance from the block's first byte by the record size: with records of 80 bytes, a
// pointer 240 bytes in is index 3. A null record or an empty record size gives -1. The upper end
// is not checked here; SelectedSubject and ChooseSubject compare the result with Count themselves.
int32_t IndexOfRecord(const tBlocoDados& block, const void* record) {
    if (record == nullptr || block.RecordSize() <= 0) return -1;
    return static_cast<int32_t>((static_cast<const char*>(record) - block.Data()) /
                                block.RecordSize());
}

// Adds ids 0 to last, last included, and stores each id as the item's data. The data window
// selects with findData and reads with currentData, so it depends on the ids and not on texts or
// positions.
void FillIds(QComboBox* box, const tMovListaIDs& ids, int32_t last) {
    for (int32_t id = 0; id <= last; ++id) {
        const std::string picture = ids.ImageNameOf(id);
        box->addItem(picture.empty() ? QIcon() : QIcon(PictureByName(picture, 16)),
                     ToQString(ids.TextOf(id)), id);
    }
}

}  // namespace

// The row callbacks hold the block by reference, so it must live as long as the grid can still
// draw or read rows.
void BindSubjectList(TGradeVT& grid, tBlocoRegKovraAssunto& subjects) {
    grid.OpIncluir = false;
    grid.OpAlterar = false;
    grid.OpDeletar = false;
    grid.SetColumns(
        {{kTagCode, "ID", 100, Qt::AlignRight | Qt::AlignVCenter},
         {kTagText, ToQString("Descri\xE7\xE3o"), 400, Qt::AlignLeft | Qt::AlignVCenter},
         {kTagDepartment, "Departamento", 130, Qt::AlignLeft | Qt::AlignVCenter},
         {kTagPeriodicity, "Periodicidade", 130, Qt::AlignLeft | Qt::AlignVCenter}});
    grid.InfoColunas.Add(kTagCode, tBlocoRegKovraAssunto::kByCode);
    grid.InfoColunas.Add(kTagText, tBlocoRegKovraAssunto::kByText);
    grid.InfoColunas.Add(kTagDepartment, tBlocoRegKovraAssunto::kByDepartment);
    grid.InfoColunas.Add(kTagPeriodicity, tBlocoRegKovraAssunto::kByPeriodicity);
    // The caption fills the first column and SubItems the following ones, so their order must
    // match the list given to SetColumns.
    grid.OnItemProperties = [&subjects](void* record, tGradeItem& item) {
        const tRegKovraAssunto subject = subjects.Entry(IndexOfRecord(subjects, record));
        item.Caption = std::to_string(subject.Code);
        item.Picture = tBlocoRegKovraAssunto::IsBuiltIn(subject.Code) ? "BLUE_LOCKON" : "";
        item.SubItems = {Trim(subject.Text), tIDsArqDivDepto::Instance().TextOf(subject.Department),
                         tIDsArqDivPeriodicidade::Instance().TextOf(subject.Periodicity)};
    };
    // Adds the department's picture while the cell is drawn; other columns are left as they are.
    // Qt paints the icon only when HasDecoration is set, and a department with no picture name
    // keeps its plain text.
    grid.OnItemColumnDraw = [&subjects](void* record, int, int32_t tag,
                                        QStyleOptionViewItem& option) {
        if (tag != kTagDepartment) return;
        const tRegKovraAssunto subject = subjects.Entry(IndexOfRecord(subjects, record));
        const std::string picture = tIDsArqDivDepto::Instance().ImageNameOf(subject.Department);
        if (picture.empty()) return;
        option.icon = QIcon(PictureByName(picture, 16));
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = QSize(16, 16);
    };
    grid.Bind(subjects);
}

// Hands out a reference to a function-local static, so callers assign through it. It starts at 0,
// lasts until the program ends and is shared by every list window.
int16_t& tKovraAssuntoDadosForm::RememberedDepartment() {
    static int16_t department = 0;
    return department;
}

tKovraAssuntoDadosForm::tKovraAssuntoDadosForm(tRegKovraAssunto& subject, bool isNew,
                                               const tBlocoRegKovraAssunto& block, QWidget* parent)
    : QDialog(parent), subject_(subject), isNew_(isNew), block_(block) {
    setObjectName("tKovraAssuntoDadosForm");
    setWindowTitle(ToQString("Mensagens : Assuntos"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    code_ = new QLineEdit(this);
    code_->setObjectName("code");
    code_->setMaxLength(6);
    code_->setValidator(new QIntValidator(0, 999999, code_));
    department_ = new QComboBox(this);
    department_->setObjectName("department");
    FillIds(department_, tIDsArqDivDepto::Instance(), 4);
    periodicity_ = new QComboBox(this);
    periodicity_->setObjectName("periodicity");
    FillIds(periodicity_, tIDsArqDivPeriodicidade::Instance(), 3);
    text_ = new QLineEdit(this);
    text_->setObjectName("text");
    text_->setMaxLength(tRegKovraAssunto::kTextCapacity);
    form->addRow(ToQString("ID"), code_);
    form->addRow(ToQString("Departamento"), department_);
    form->addRow(ToQString("Periodicidade"), periodicity_);
    form->addRow(ToQString("Descri\xE7\xE3o"), text_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = PictureButton("ok", "&Ok", "BLUE_CHECKED", this);
    ok->setDefault(true);
    QPushButton* cancel = PictureButton("cancel", "&Cancelar", "BLUE_X", this);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The proposals go straight into the caller's record, before Ok is pressed, so after a cancel
    // that record holds them and must not be taken as confirmed. Periodicity 3 is the last id
    // offered by the box above.
    if (isNew_) {
        subject_.Code = block.NextFreeCode();
        subject_.Department = RememberedDepartment();
        subject_.Periodicity = 3;
    }
    code_->setText(QString::number(subject_.Code));
    // An id outside the filled range is not found: findData returns -1 and the box is left with no
    // selection.
    department_->setCurrentIndex(department_->findData(subject_.Department));
    periodicity_->setCurrentIndex(periodicity_->findData(subject_.Periodicity));
    text_->setText(ToQString(Trim(subject_.Text)));
    // Code and department are fixed once a subject exists; periodicity and text stay open to
    // change.
    code_->setReadOnly(!isNew_);
    department_->setEnabled(isNew_);
    resize(480, 180);
}

// Each early return skips QDialog::accept, so the window stays open with the input as typed. The
// caller's record is replaced in one step after the last check.
void tKovraAssuntoDadosForm::accept() {
    const std::optional<std::string> text = CheckedLine(kSubjectTextField, text_->text());
    if (!text) return;
    // Starting from the full record keeps the fields this window does not show, such as Handle.
    tRegKovraAssunto checked = subject_;
    checked.Code = code_->text().trimmed().toInt();
    checked.Department = static_cast<int16_t>(department_->currentData().toInt());
    checked.Periodicity = static_cast<int16_t>(periodicity_->currentData().toInt());
    checked.Text = *text;
    const std::string messages = ValidateSubject(checked, isNew_, block_);
    if (!messages.empty()) {
        ShowError(messages);
        return;
    }
    subject_ = checked;
    QDialog::accept();
}

TKovraAssuntosForm::TKovraAssuntosForm(tBlocoRegKovraAssunto& subjects, QWidget* parent)
    : QDialog(parent), subjects_(subjects) {
    setObjectName("TKovraAssuntosForm");
    setWindowTitle(ToQString("Mensagens : Assuntos"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    QPushButton* include = PictureButton("include", "&Incluir", "GVTIncluir", this);
    QPushButton* change = PictureButton("change", "&Alterar", "GVTAlterar", this);
    QPushButton* remove = PictureButton("delete", "&Excluir", "GVTExcluir", this);
    QPushButton* refresh = PictureButton("refresh", "A&tualizar", "GVTAtualizar", this);
    for (QPushButton* button : {include, change, remove, refresh})
        bar->addWidget(button);
    bar->addStretch(1);
    grid_ = new TGradeVT(this);
    grid_->setObjectName("subjects");
    grid_->setAccessibleName(ToQString("Assuntos"));
    BindSubjectList(*grid_, subjects_);
    grid_->OnDblClick = [this](int) { Change(); };
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);
    connect(include, &QPushButton::clicked, this, [this] { Include(); });
    connect(change, &QPushButton::clicked, this, [this] { Change(); });
    connect(remove, &QPushButton::clicked, this, [this] { Delete(); });
    connect(refresh, &QPushButton::clicked, this, [this] { Reload(); });
    resize(820, 480);
}

// Copies the record out, so edits do not touch the block until Store. Returns false, with the
// argument unchanged, when no row is selected or the index falls outside the block.
bool TKovraAssuntosForm::SelectedSubject(tRegKovraAssunto& subject) const {
    const int32_t at = IndexOfRecord(subjects_, grid_->SelectedRecord());
    if (at < 0 || at >= subjects_.Count()) return false;
    subject = subjects_.Entry(at);
    return true;
}

// Refreshes before looking for the code, so that the grid reflects the block after a Store. Block
// index and grid row can differ, hence the mapping through RowOfRecordIndex. A code that is not
// found leaves the selection alone.
void TKovraAssuntosForm::SelectCode(int32_t code) {
    grid_->Refresh();
    for (int32_t i = 0; i < subjects_.Count(); ++i) {
        if (subjects_.Entry(i).Code == code) grid_->SelectRow(grid_->Model().RowOfRecordIndex(i));
    }
}

void TKovraAssuntosForm::Include() {
    tRegKovraAssunto subject;
    tKovraAssuntoDadosForm form(subject, true, subjects_, this);
    if (form.exec() != QDialog::Accepted) return;
    if (!subjects_.Store(subject, true)) {
        ShowError(subjects_.Status.Message);
        return;
    }
    // Set after a successful Store, so a cancelled or failed entry does not alter the next
    // proposal.
    tKovraAssuntoDadosForm::RememberedDepartment() = subject.Department;
    SelectCode(subject.Code);
}

void TKovraAssuntosForm::Change() {
    tRegKovraAssunto subject;
    if (!SelectedSubject(subject)) return;
    // Asked before the data window opens, so nobody fills in a change that would be refused. The
    // flag is false for a change and true for a deletion.
    const std::string refusal = BuiltInSubjectRefusal(subject.Code, false);
    if (!refusal.empty()) {
        ShowInformation(refusal);
        return;
    }
    tKovraAssuntoDadosForm form(subject, false, subjects_, this);
    if (form.exec() != QDialog::Accepted) return;
    if (!subjects_.Store(subject, false)) {
        ShowError(subjects_.Status.Message);
        return;
    }
    tKovraAssuntoDadosForm::RememberedDepartment() = subject.Department;
    SelectCode(subject.Code);
}

// The order matters: the built-in refusal comes before the confirmation question, and the record
// is addressed by its Handle, not by its position in the list.
void TKovraAssuntosForm::Delete() {
    tRegKovraAssunto subject;
    if (!SelectedSubject(subject)) return;
    const std::string refusal = BuiltInSubjectRefusal(subject.Code, true);
    if (!refusal.empty()) {
        ShowInformation(refusal);
        return;
    }
    if (!AskConfirmation("Confirma Exclus\xE3o ?")) return;
    if (!subjects_.Delete(subject.Handle, true, false)) {
        ShowError(subjects_.Status.Message);
        return;
    }
    grid_->Refresh();
}

void TKovraAssuntosForm::Reload() {
    grid_->Reload();
}

// Cancelling and accepting with no row selected both give an empty record, so callers test the
// result's Code to learn whether a subject was chosen.
tRegKovraAssunto ChooseSubject(tBlocoRegKovraAssunto& subjects, int32_t code, QWidget* parent) {
    QDialog form(parent);
    form.setObjectName("TKovraAssuntosSelectForm");
    form.setWindowTitle(ToQString("Mensagens - Tabela de Assuntos"));
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TGradeVT(&form);
    grid->setObjectName("subjects");
    grid->setAccessibleName(ToQString("Assuntos"));
    BindSubjectList(*grid, subjects);
    grid->OpMenu = true;
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = PictureButton("ok", "&Ok", "BLUE_CHECKED", &form);
    QPushButton* cancel = PictureButton("cancel", "&Cancelar", "BLUE_X", &form);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
    for (int32_t i = 0; i < subjects.Count(); ++i) {
        // A code of 0 or less means no current subject, and the grid's own initial selection
        // stays.
        if (code > 0 && subjects.Entry(i).Code == code) {
            grid->SelectRow(grid->Model().RowOfRecordIndex(i));
        }
    }
    form.resize(820, 420);
    if (form.exec() != QDialog::Accepted) return {};
    const int32_t at = IndexOfRecord(subjects, grid->SelectedRecord());
    if (at < 0 || at >= subjects.Count()) return {};
    return subjects.Entry(at);
}

}  // namespace kovra

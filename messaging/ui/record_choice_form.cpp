/*
 * Builds a modal picker around a grid bound to the caller's data block and turns the focused row
 * into a record index. ChooseRecord creates the form on the stack, selects the starting record,
 * runs the dialog and reads the choice before the form is destroyed. The block has to stay alive
 * for as long as the dialog is open.
 */
#include "messaging/ui/record_choice_form.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "uikit/grade_vt.h"
#include "uikit/qt_text.h"

namespace kovra {

RecordChoiceForm::RecordChoiceForm(const QString& caption, tBlocoDados& block,
                                   std::vector<tGradeColuna> columns,
                                   std::function<void(void* record, tGradeItem& item)> fill,
                                   QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    setObjectName("RecordChoiceForm");
    auto* layout = new QVBoxLayout(this);
    grid_ = new TGradeVT(this);
    grid_->setObjectName("choices");
    grid_->setAccessibleName(caption);
    grid_->OpMenu = true;
    grid_->OpIncluir = false;
    grid_->OpAlterar = false;
    grid_->OpDeletar = false;
    grid_->ColumnClicks = false;
    grid_->SetColumns(std::move(columns));
    grid_->OnItemProperties = std::move(fill);
    grid_->Bind(block);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(ToQString("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("ok");
    QPushButton* cancel = buttons->addButton(ToQString("&Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancel");
    // Both buttons only end the dialog with a result code; the choice itself stays in the grid's
    // focused row until ChosenIndex reads it.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(grid_, 1);
    layout->addWidget(buttons);
    resize(560, 400);
}

int32_t RecordChoiceForm::ChosenIndex() const {
    // Grid rows and block records are numbered separately, so the row goes through the model
    // before it leaves this class.
    return grid_->Model().RecordIndexOfRow(grid_->FocusedRow());
}

int32_t ChooseRecord(const QString& caption, tBlocoDados& block, std::vector<tGradeColuna> columns,
                     std::function<void(void* record, tGradeItem& item)> fill, int32_t startIndex,
                     QWidget* parent) {
    RecordChoiceForm form(caption, block, std::move(columns), std::move(fill), parent);
    // A negative index leaves the grid's initial selection alone; otherwise the record index is
    // converted to its row, the reverse of ChosenIndex.
    if (startIndex >= 0) form.Grid()->SelectRow(form.Grid()->Model().RowOfRecordIndex(startIndex));
    if (form.exec() != QDialog::Accepted) return -1;
    return form.ChosenIndex();
}

}  // namespace kovra

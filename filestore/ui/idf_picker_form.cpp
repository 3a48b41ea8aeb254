/*
 * Lists the identifier block in a grid and answers the identifier on the focused row. The grid
 * works on the caller's block directly, so the drawing callbacks turn a record's address into its
 * index before reading it. Once SetMaintenance has been called, Include, Change and Delete edit
 * through the identification dialog, write through the block, and refresh the grid. PickIdentifier
 * wraps the whole run: build, optional maintenance, exec, chosen code.
 */
#include "filestore/ui/idf_picker_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dataclient/record_header.h"
#include "filestore/idf_validation.h"
#include "filestore/ui/idf_dados_form.h"
#include "filestore/ui/routed_grid.h"
#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/obj_padrao_cor.h"
#include "foundation/text_rules.h"
#include "uikit/colour_apply.h"
#include "uikit/colour_mapping.h"
#include "uikit/design_pixels.h"
#include "uikit/form_geometry.h"
#include "uikit/grade_vt.h"
#include "uikit/picture_button.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

using Idf = tBlocoRegQdArquivosDiversosIdf;

// Sort modes in column order, read as column - 1: column 3, the department, takes entry 2,
// kByDepartamento. A new sortable column needs its mode at the matching place.
constexpr int32_t kColumnSortModes[] = {
    Idf::kById,    Idf::kByDescricao, Idf::kByDepartamento,    Idf::kByPeriodicidade,
    Idf::kByGrupo, Idf::kByAssuntoId, Idf::kByAssuntoDescricao};

}  // namespace

TQdArqDivIdfPickerForm::TQdArqDivIdfPickerForm(tBlocoRegQdArquivosDiversosIdf& identifiers,
                                               int32_t code, QWidget* parent)
    : QDialog(parent), identifiers_(identifiers) {
    setObjectName("TQdArqDivIdfPickerForm");
    setWindowTitle("Quadrel - Identificadores de Arquivos Diversos");
    ResizeToDesign(*this, 900, 450);
    auto* layout = new QVBoxLayout(this);
    grid_ = new tRoutedGrid(this);
    // The grid's edit requests are routed to this form's methods, which test maintenance_
    // themselves; the three operations stay switched off until SetMaintenance.
    grid_->Include = [this] { Include(); };
    grid_->Change = [this] { Change(); };
    grid_->Remove = [this] { Delete(); };
    grid_->setObjectName("identificadores");
    grid_->OpIncluir = grid_->OpAlterar = grid_->OpDeletar = false;
    grid_->OpMenu = true;
    grid_->SetColumns({{1, "ID", 100},
                       {2, ToQString("Descri\xE7\xE3o"), 250},
                       {3, "Departamento", 130},
                       {4, "Periodicidade", 130},
                       {5, "Grupo Especial", 150},
                       {6, "Assunto Kovra", 110, Qt::AlignCenter},
                       {7, ToQString("Assunto Kovra Descri\xE7\xE3o"), 250},
                       {8, ToQString("Apenas Um Arquivo por Per\xEDodo"), 190, Qt::AlignCenter},
                       {9, ToQString("Nome Amig\xE1vel"), 250}});
    // Columns 8 and 9 get no sort mode, as the table above has entries for the first seven.
    for (int32_t column = 1; column <= 7; ++column)
        grid_->InfoColunas.Add(column, kColumnSortModes[column - 1]);
    grid_->OnItemProperties = [this](void* record, tGradeItem& item) {
        // The record's address lies inside the block's contiguous buffer, so its distance from
        // record 0 divided by the record size is its index. With records of 100 bytes, an address
        // 300 bytes in is index 3. An empty block has no record 0 to measure from, hence the null
        // test.
        const char* first = identifiers_.At(0);
        if (record == nullptr || first == nullptr) return;
        const auto at =
            static_cast<int32_t>((static_cast<const char*>(record) - first) / Idf::kRecordSize);
        const tRegQdArquivosDiversosIdf r = identifiers_.Entry(at);
        item.Caption = std::to_string(r.Id);
        // The lock marks identifiers that Change and Delete will refuse.
        item.Picture = Idf::IsSystemId(r.Id) ? "BLUE_LOCKON" : "";
        item.SubItems = {Trim(r.Descricao),
                         tIDsArqDivDepto::Instance().TextOf(r.Departamento),
                         tIDsArqDivPeriodicidade::Instance().TextOf(r.Periodicidade),
                         tIDsArqDivGrupo::Instance().TextOf(r.Grupo),
                         r.AssuntoId != 0 ? std::to_string(r.AssuntoId) : std::string(),
                         Trim(r.AssuntoDescricao),
                         r.ArquivoUnico ? "SIM" : "",
                         identifiers_.StoredFileBase(r.Id, "", "", "")};
    };
    grid_->OnItemColumnDraw = [this](void* record, int, int32_t tag, QStyleOptionViewItem& option) {
        const char* first = identifiers_.At(0);
        // Tag 3 is the department column, the one that gets a picture here.
        if (tag != 3 || record == nullptr || first == nullptr) return;
        const auto at =
            static_cast<int32_t>((static_cast<const char*>(record) - first) / Idf::kRecordSize);
        const QColor tint = PictureTint(PadraoCor().Environment(0));
        option.icon = PictureByName(
            tIDsArqDivDepto::Instance().ImageNameOf(identifiers_.Entry(at).Departamento), 16, tint);
        // Qt styles draw the icon only when this feature flag is set; setting option.icon alone
        // would show nothing.
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = QSize(16, 16);
    };
    grid_->Model().IconsColor = PictureTint(PadraoCor().Environment(0));
    // The order matters: the grid is bound, then refreshed so that it has rows, and then the
    // wanted code can be selected.
    grid_->Bind(identifiers_);
    layout->addWidget(grid_, 1);
    layout->addLayout(OkCancelRow(this, "cancelar"));
    grid_->Refresh();
    Select(code);
    ApplyPadraoCor(this, false, 0, nullptr, 0);
    RememberFormGeometry(*this);
}

TGradeVT& TQdArqDivIdfPickerForm::Grid() const {
    return *grid_;
}

void TQdArqDivIdfPickerForm::Select(int32_t code) {
    // A code of 0 or less, or one not in the block, selects the top row. A found position is a
    // record index, which differs from the row when the grid is sorted another way, so it is
    // translated first.
    const int32_t at = code > 0 ? identifiers_.PositionOfId(code) : -1;
    grid_->SelectRow(at >= 0 ? grid_->Model().RowOfRecordIndex(at) : 0);
}

void TQdArqDivIdfPickerForm::SetMaintenance(SubjectFinder subjects) {
    subjects_ = std::move(subjects);
    maintenance_ = true;
    grid_->OpIncluir = grid_->OpAlterar = grid_->OpDeletar = true;
}

void TQdArqDivIdfPickerForm::Include() {
    if (!maintenance_) return;
    tRegQdArquivosDiversosIdf record;
    // The free ID is a proposal; the dialog lets the user type another one while including.
    record.Id = identifiers_.NextFreeId();
    TQdArqDivIdfDadosForm dialog(identifiers_, subjects_, record, true, this);
    if (dialog.exec() != QDialog::Accepted) return;
    record = dialog.Record();
    // The record is added to the block after the insert has succeeded, so a refused write leaves
    // no extra row behind.
    if (!identifiers_.InsertValue(record, 2)) {
        if (!identifiers_.Status.Message.empty()) ShowError(identifiers_.Status.Message);
        return;
    }
    identifiers_.Add(record);
    grid_->Refresh();
    // The refresh can move rows, so the new record is found again by its ID and not by its
    // position.
    Select(record.Id);
}

void TQdArqDivIdfPickerForm::Change() {
    // Chosen answers a copy, which stays valid while the dialog runs and after the grid is
    // refreshed.
    const auto chosen = Chosen();
    if (!maintenance_ || !chosen) return;
    // The flag tells the two refusals apart: false asks about a change, true about a deletion.
    const std::string refusal = SystemIdentifierRefusal(chosen->Id, false);
    if (!refusal.empty()) {
        ShowInformation(refusal);
        return;
    }
    TQdArqDivIdfDadosForm dialog(identifiers_, subjects_, *chosen, false, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!identifiers_.WriteValue(dialog.Record(), true)) {
        if (!identifiers_.Status.Message.empty()) ShowError(identifiers_.Status.Message);
        return;
    }
    grid_->Refresh();
    // The dialog keeps the ID fixed on a change, so the old code still finds the record.
    Select(chosen->Id);
}

void TQdArqDivIdfPickerForm::Delete() {
    const auto chosen = Chosen();
    if (!maintenance_ || !chosen) return;
    const std::string refusal = SystemIdentifierRefusal(chosen->Id, true);
    if (!refusal.empty()) {
        ShowInformation(refusal);
        return;
    }
    if (!AskConfirmation("Confirma Exclus\xE3o ?")) return;
    // The deletion goes by the record's handle, not by the ID shown in the grid.
    if (!identifiers_.Delete(chosen->Handle, true, true)) {
        if (!identifiers_.Status.Message.empty()) ShowError(identifiers_.Status.Message);
    }
    // This runs after a failed deletion too, so the grid is brought up to date either way.
    grid_->Refresh();
}

TQdArqDivIdfPickerForm::~TQdArqDivIdfPickerForm() {
    // The block belongs to the caller and lives on after the window, so the grid's tie to it is
    // cut here.
    grid_->Unbind();
}

std::optional<tRegQdArquivosDiversosIdf> TQdArqDivIdfPickerForm::Chosen() const {
    // The focused row is translated back to a record index, the reverse of Select; no focus gives
    // -1 and so no identifier.
    const int row = grid_->FocusedRow();
    const int32_t at = row >= 0 ? grid_->Model().RecordIndexOfRow(row) : -1;
    if (at < 0) return std::nullopt;
    return identifiers_.Entry(at);
}

int32_t PickIdentifier(tBlocoRegQdArquivosDiversosIdf& identifiers, int32_t code, QWidget* parent,
                       bool maintenance, SubjectFinder subjects) {
    TQdArqDivIdfPickerForm picker(identifiers, code, parent);
    if (maintenance) picker.SetMaintenance(std::move(subjects));
    // Cancelling answers 0 but undoes nothing: changes made through maintenance were written while
    // the picker was open.
    if (picker.exec() != QDialog::Accepted) return 0;
    const auto chosen = picker.Chosen();
    return chosen ? chosen->Id : 0;
}

}  // namespace kovra

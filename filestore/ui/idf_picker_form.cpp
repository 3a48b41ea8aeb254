#include "filestore/ui/idf_picker_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dataclient/record_header.h"
#include "foundation/file_store_codes.h"
#include "foundation/text_rules.h"
#include "uikit/colour_apply.h"
#include "uikit/form_geometry.h"
#include "uikit/grade_vt.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

using Idf = tBlocoRegQdArquivosDiversosIdf;

constexpr int32_t kColumnSortModes[] = {
    Idf::kById,    Idf::kByDescricao, Idf::kByDepartamento,    Idf::kByPeriodicidade,
    Idf::kByGrupo, Idf::kByAssuntoId, Idf::kByAssuntoDescricao};

}  // namespace

TQdArqDivIdfPickerForm::TQdArqDivIdfPickerForm(tBlocoRegQdArquivosDiversosIdf& identifiers,
                                               int32_t code, QWidget* parent)
    : QDialog(parent), identifiers_(identifiers) {
    setObjectName("TQdArqDivIdfPickerForm");
    setWindowTitle("Quadrel - Identificadores de Arquivos Diversos");
    resize(900, 450);
    auto* layout = new QVBoxLayout(this);
    grid_ = new TGradeVT(this);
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
    for (int32_t column = 1; column <= 7; ++column)
        grid_->InfoColunas.Add(column, kColumnSortModes[column - 1]);
    grid_->OnItemProperties = [this](void* record, tGradeItem& item) {
        const char* first = identifiers_.At(0);
        if (record == nullptr || first == nullptr) return;
        const auto at =
            static_cast<int32_t>((static_cast<const char*>(record) - first) / Idf::kRecordSize);
        const tRegQdArquivosDiversosIdf r = identifiers_.Entry(at);
        item.Caption = std::to_string(r.Id);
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
    grid_->Bind(identifiers_);
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("ok");
    ok->setIcon(PictureByName("BLUE_CHECKED", 16));
    auto* cancel = new QPushButton("&Cancelar", this);
    cancel->setObjectName("cancelar");
    cancel->setIcon(PictureByName("BLUE_X", 16));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    grid_->Refresh();
    const int32_t at = code > 0 ? identifiers_.PositionOfId(code) : -1;
    grid_->SelectRow(at >= 0 ? grid_->Model().RowOfRecordIndex(at) : 0);
    ApplyPadraoCor(this, false, 0, nullptr, 0);
    RememberFormGeometry(*this);
}

TQdArqDivIdfPickerForm::~TQdArqDivIdfPickerForm() {
    grid_->Unbind();
}

std::optional<tRegQdArquivosDiversosIdf> TQdArqDivIdfPickerForm::Chosen() const {
    const int row = grid_->FocusedRow();
    const int32_t at = row >= 0 ? grid_->Model().RecordIndexOfRow(row) : -1;
    if (at < 0) return std::nullopt;
    return identifiers_.Entry(at);
}

int32_t PickIdentifier(tBlocoRegQdArquivosDiversosIdf& identifiers, int32_t code, QWidget* parent) {
    TQdArqDivIdfPickerForm picker(identifiers, code, parent);
    if (picker.exec() != QDialog::Accepted) return 0;
    const auto chosen = picker.Chosen();
    return chosen ? chosen->Id : 0;
}

}  // namespace kovra

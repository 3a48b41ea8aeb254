/*
 * Shows a user's number, name and company list in a panel that cannot be edited, and reports which
 * company is chosen. Load binds the grid to the list inside the user object; the kept pointer then
 * serves only to tell a loaded panel from an empty one. The grid hands out raw records, which
 * EntryOf turns into tKovraEmpresa values wherever a row is read. Without a user or without rows,
 * Select does nothing and ChosenCompany returns no value.
 */
#include "app/companies_frame.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/text_rules.h"
#include "messaging/kovra_login.h"
#include "messaging/kovra_usuario_logado.h"
#include "uikit/grade_vt.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

// A tag ties a grid column to the sort key registered for it in InfoColunas, so a column and its
// key have to carry the same tag.
enum : int32_t { kTagNumber = 1, kTagIdentifier = 2, kTagName = 3, kTagDisplayName = 4 };

}  // namespace

TKovraUsuarioLogadoEmpresasFrame::TKovraUsuarioLogadoEmpresasFrame(QWidget* parent)
    : QWidget(parent) {
    setObjectName("KovraUsuarioLogadoEmpresasFrame");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(PictureByName("BLUE_HOME", 32));
    picture->setAccessibleDescription("Empresas");
    auto* fields = new QFormLayout;
    number_ = new QLineEdit(this);
    number_->setObjectName("Numero");
    number_->setReadOnly(true);
    number_->setMaxLength(11);
    name_ = new QLineEdit(this);
    name_->setObjectName("Nome");
    name_->setReadOnly(true);
    fields->addRow(ToQString("N\xFAmero"), number_);
    fields->addRow("Nome", name_);
    top->addWidget(picture);
    top->addLayout(fields, 1);
    layout->addLayout(top);
    grid_ = new TGradeVT(this);
    grid_->setObjectName("Empresas");
    grid_->setAccessibleName("Empresas");
    grid_->SetColumns({{kTagNumber, ToQString("N\xFAmero"), 90, Qt::AlignRight | Qt::AlignVCenter},
                       {kTagIdentifier, "Identificador", 120},
                       {kTagName, "Nome", 250},
                       {kTagDisplayName, "Nome Fantasia", 250}});
    grid_->InfoColunas.Add(kTagNumber, tBlocoRegKovraEmpresa::kByCode);
    grid_->InfoColunas.Add(kTagIdentifier, tBlocoRegKovraEmpresa::kByIdentifier);
    grid_->InfoColunas.Add(kTagName, tBlocoRegKovraEmpresa::kByName);
    grid_->InfoColunas.Add(kTagDisplayName, tBlocoRegKovraEmpresa::kByDisplayName);
    grid_->OpIncluir = false;
    grid_->OpAlterar = false;
    grid_->OpDeletar = false;
    grid_->OpMenu = true;
    // Caption fills the first column and SubItems the following ones by position, so this order
    // has to match SetColumns.
    grid_->OnItemProperties = [](void* record, tGradeItem& item) {
        const tKovraEmpresa company =
            tBlocoRegKovraEmpresa::EntryOf(static_cast<const char*>(record));
        item.Caption = std::to_string(company.Code);
        item.SubItems = {Trim(company.Identifier), Trim(company.Name), Trim(company.DisplayName)};
    };
    layout->addWidget(grid_, 1);
}

TKovraUsuarioLogadoEmpresasFrame::~TKovraUsuarioLogadoEmpresasFrame() {
    // The grid is a child widget and is deleted only later, by the QWidget destructor; unbinding
    // here ends its tie to the user's list first.
    grid_->Unbind();
}

void TKovraUsuarioLogadoEmpresasFrame::Load(tKovraUsuarioLogado* user) {
    user_ = user;
    // Done before the null test, so the previous user's list is let go in both cases.
    grid_->Unbind();
    if (user == nullptr) {
        number_->clear();
        name_->clear();
        grid_->Refresh();
        return;
    }
    number_->setText(ToQString(user->NumberText()));
    name_->setText(ToQString(Trim(user->User.Name)));
    grid_->Bind(user->Companies);
    grid_->Refresh();
    // The index counts entries of Companies, while the grid may show them in another order after a
    // sort. The row is therefore found by the company's code, not by the index.
    const int32_t index = PreselectedCompany(*user);
    if (index >= 0) Select(user->Companies.Entry(index).Code);
}

void TKovraUsuarioLogadoEmpresasFrame::Select(int32_t code) {
    if (user_ == nullptr || grid_->RowCount() == 0) return;
    for (int row = 0; row < grid_->RowCount(); ++row) {
        const tKovraEmpresa company = tBlocoRegKovraEmpresa::EntryOf(
            static_cast<const char*>(grid_->Model().RecordOfRow(row)));
        if (company.Code == code) {
            grid_->SelectRow(row);
            return;
        }
    }
    grid_->SelectRow(0);
}

std::optional<tKovraEmpresa> TKovraUsuarioLogadoEmpresasFrame::ChosenCompany() const {
    if (user_ == nullptr || grid_->RowCount() == 0) return std::nullopt;
    const void* record = grid_->SelectedRecord();
    // RowCount is above zero here, so row 0 can stand in for a missing selection; the test below
    // still keeps a null record away from EntryOf.
    if (record == nullptr) record = grid_->Model().RecordOfRow(0);
    if (record == nullptr) return std::nullopt;
    return tBlocoRegKovraEmpresa::EntryOf(static_cast<const char*>(record));
}

}  // namespace kovra

/*
 * Keeps its own copy of a download history and shows it in a grid that is bound once, in the
 * constructor, so each Show refills the copy and then refreshes the grid.
 */
#include "filestore/ui/hist_download_frame.h"

#include <QVBoxLayout>

#include "foundation/date_time.h"
#include "foundation/text_rules.h"
#include "uikit/grade_vt.h"
#include "uikit/qt_text.h"

namespace kovra {

TListaQdArqDivStoreHistDownLoadFrame::TListaQdArqDivStoreHistDownLoadFrame(QWidget* parent)
    : QFrame(parent) {
    setObjectName("TListaQdArqDivStoreHistDownLoadFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new TGradeVT(this);
    grid_->setObjectName("historico");
    grid_->setAccessibleName(ToQString("Hist\xF3rico de Downloads"));
    grid_->OpIncluir = grid_->OpAlterar = grid_->OpDeletar = false;
    grid_->SetColumns({{1, "Data", 150}, {2, "CPF", 130}, {3, "Nome", 250}});
    // The column number doubles as its sort mode, so column 2 orders by mode 2.
    for (int32_t column = 1; column <= 3; ++column)
        grid_->InfoColunas.Add(column, column);
    grid_->OnItemProperties = [](void* record, tGradeItem& item) {
        const auto& entry = *static_cast<const tRegQdArqDivStoreHistDownLoad*>(record);
        item.Caption = DateText(false, entry.Quando) + "  " + TimeText(false, entry.Quando);
        item.SubItems = {Trim(entry.Cpf), Trim(entry.Nome)};
    };
    grid_->Bind(list_);
    layout->addWidget(grid_);
}

TListaQdArqDivStoreHistDownLoadFrame::~TListaQdArqDivStoreHistDownLoadFrame() {
    // The list member is destroyed before the child widgets, so the grid has to let go of it here.
    grid_->Unbind();
}

void TListaQdArqDivStoreHistDownLoadFrame::Show(const tMovListaQdArqDivStoreHistDownLoad* history) {
    // Without the clear, a second history would be added to the first.
    list_.Clear();
    if (history != nullptr) {
        // Nodes count from 1: three entries are read as 1 to 3.
        for (int i = 1; i <= history->Count(); ++i)
            list_.AddSorted(*history->NodeAt(i));
    }
    grid_->Refresh();
}

}  // namespace kovra

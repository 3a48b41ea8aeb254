/*
 * Binds the list to its data adapter and keeps sort order, reversed display and header key
 * pictures in step. Bind and Unbind both go through BindDados; header clicks and SortNext both end
 * in SortBy. InfoColunas links column tags to sort modes and has to be filled before binding,
 * because the display direction is looked up at that moment. Reload does not start during another
 * load, a search scan or a waiting server request.
 */
#include "uikit/grade_vt.h"

#include <QHeaderView>

#include "dataclient/record_block.h"
#include "dataclient/server_error.h"
#include "uikit/design_pixels.h"
#include "uikit/grid_pictures.h"
#include "uikit/procura_form.h"

namespace kovra {

TGradeVT::TGradeVT(QWidget* parent) : TGradeVirtual(parent) {
    setObjectName("GradeVT");
    Model().HeaderPicture = [this](int section) { return HeaderPicture(section); };
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TGradeVT::HeaderClicked);
}

// The model goes with the view; the data's view must outlive it.
TGradeVT::~TGradeVT() {
    // dados_ is destroyed before the base class part, so the model has to drop its raw pointer
    // here.
    Model().SetDados(nullptr);
}

void TGradeVT::Bind(tBlocoDados& block) {
    BindDados(GradeDadosDoBloco(block));
}

void TGradeVT::Unbind() {
    BindDados(nullptr);
}

void TGradeVT::BindDados(std::unique_ptr<tGradeDados> dados) {
    // Assigning dados_ destroys the previous adapter, so the model must let go of it first.
    Model().SetDados(nullptr);
    dados_ = std::move(dados);
    // When unbinding, or with ColumnClicks off, sortMode_ and the reversed flag keep their earlier
    // values.
    if (dados_ && ColumnClicks) {
        sortMode_ = dados_->SortMode();
        const tRegGVInfoColuna* entry = InfoColunas.ForSortMode(sortMode_);
        Model().SetReversed(entry != nullptr && entry->Reversed);
    }
    Model().SetDados(dados_.get());
    UpdateHeaderPictures();
    Refresh();
}

void TGradeVT::HeaderClicked(int section) {
    if (!ColumnClicks || section < 0 || section >= static_cast<int>(Columns().size())) return;
    const tRegGVInfoColuna* entry =
        InfoColunas.ForTag(Columns()[static_cast<std::size_t>(section)].Tag);
    if (entry != nullptr && entry->SortMode > 0) SortBy(entry->SortMode);
}

void TGradeVT::SortNext(bool forward) {
    const tRegGVInfoColuna* entry =
        forward ? InfoColunas.Next(sortMode_) : InfoColunas.Previous(sortMode_);
    if (entry != nullptr) SortBy(entry->SortMode);
}

void TGradeVT::SortBy(int32_t mode) {
    // Choosing the current mode again does nothing: a second click on a header does not flip the
    // direction.
    if (mode == sortMode_ || !dados_) return;
    if (OnOrdenacaoAltAntes) OnOrdenacaoAltAntes();
    // Index and mark are taken before the order changes; afterwards the same row number may show
    // another record. Without a focused record the mark stays empty and no selection is restored.
    const int32_t selected = Model().RecordIndexOfRow(FocusedRow());
    const std::any mark = selected >= 0 ? dados_->Mark(selected) : std::any();
    sortMode_ = mode;
    const tRegGVInfoColuna* entry = InfoColunas.ForSortMode(mode);
    Model().SetReversed(entry != nullptr && entry->Reversed);
    dados_->SetSortMode(mode);
    Model().Sync();
    if (mark.has_value()) SelectRow(Model().RowOfRecordIndex(dados_->Find(mark)));
    UpdateHeaderPictures();
    if (OnOrdenacaoAltDepois) OnOrdenacaoAltDepois();
    Refresh();
}

// Falls back to column 0 when the mode has no entry or its tag has no column.
int TGradeVT::SearchColumn() const {
    const tRegGVInfoColuna* entry = InfoColunas.ForSortMode(sortMode_);
    const int column = entry != nullptr ? Model().ColumnOfTag(entry->Tag) : -1;
    return column >= 0 ? column : 0;
}

void TGradeVT::UpdateHeaderPictures() {
    if (Model().columnCount() > 0)
        emit Model().headerDataChanged(Qt::Horizontal, 0, Model().columnCount() - 1);
    horizontalHeader()->viewport()->update();
}

// With sortMode_ 2, a column of mode 2 gets the current-key picture and one of mode 3 the other; a
// mode of 0 or less gets none.
QPixmap TGradeVT::HeaderPicture(int section) const {
    if (section < 0 || section >= static_cast<int>(Columns().size())) return QPixmap();
    const tRegGVInfoColuna* entry =
        InfoColunas.ForTag(Columns()[static_cast<std::size_t>(section)].Tag);
    if (entry == nullptr || entry->SortMode <= 0) return QPixmap();
    const bool current = entry->SortMode == sortMode_;
    const bool flat = Look().HeaderStyle == tGradeHeaderStyle::qvgvtHeaderStyle20;
    const char* name = flat ? (current ? "BLUE_GVTCHAVERECT1616" : "BLUE_GVTCHAVERECTAPG1616")
                            : (current ? "GVTCHAVE" : "GVTCHAVEAPG");
    return GradePicture(name, DesignPixels(16, this), flat ? Look().StyleIconsColor : QColor());
}

bool TGradeVT::Reload() {
    tBlocoRegClienteBC* table = dados_ ? dados_->Table() : nullptr;
    const bool searching = ProcuraForm() != nullptr && !ProcuraForm()->ScanFinished();
    if (table == nullptr || table->EntryNumber() <= 0 || loading_ || searching || ServerBusy())
        return false;
    loading_ = true;
    bool reloaded = false;
    try {
        reloaded = table->Load(false);
    } catch (const EServidorDadosError&) {
        // Already shown to the user.
    }
    loading_ = false;
    // loading_ is cleared first, so an OnGradeAlterada handler raised by Refresh does not find it
    // set.
    if (reloaded) Refresh();
    return reloaded;
}

}  // namespace kovra

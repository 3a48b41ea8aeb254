/*
 * Searches the grid's sort column while the user types and selects the matches in the grid. A
 * change of text drops the old scan and creates a new one; a timer then runs it in short slices,
 * and after each slice the list model is pointed at the matches found so far. Until the user picks
 * a match, the first one is followed; after that the pick is kept. The model only borrows the
 * scan's vector, so it must be detached before the scan is replaced.
 */
#include "uikit/procura_form.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "uikit/colour_apply.h"
#include "uikit/design_pixels.h"
#include "uikit/grade_virtual.h"
#include "uikit/procura_matches_model.h"
#include "uikit/qt_text.h"

namespace kovra {
namespace {

// Rows scanned between two looks at the event loop, and the time one slice may take.
constexpr int32_t kRowsPerStep = 256;
// The time is checked only between steps, so a slice can run longer than this by up to one step of
// 256 rows.
constexpr qint64 kSliceMilliseconds = 8;

}  // namespace

tGradeProcuraForm::tGradeProcuraForm(TGradeVirtual& grid)
    : QDialog(&grid, Qt::Tool),
      grid_(&grid),
      text_(new QLineEdit(this)),
      list_(new QListView(this)),
      matches_(new tProcuraMatchesModel(this)) {
    setObjectName("ProcuraForm");
    setWindowTitle("Procura");
    setAccessibleName("Procura");
    text_->setObjectName("ProcuraTexto");
    text_->setAccessibleName("Procura");
    list_->setObjectName("ProcuraLista");
    list_->setAccessibleName("Encontrados");
    list_->setModel(matches_);
    list_->setItemDelegate(new tProcuraMatchDelegate(list_));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(list_);
    resize(DesignPixels(360, this), DesignPixels(300, this));
    // Search windows are dialogs: environment 2 of the current pattern.
    ApplyPadraoCor(this, true, 0, nullptr, 2);
    // The field keeps the focus, so its keys are intercepted to walk the list.
    text_->installEventFilter(this);
    // A zero interval fires whenever the event loop gets round to it, so typing and painting are
    // handled between slices.
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &tGradeProcuraForm::ScanSlice);
    connect(text_, &QLineEdit::textChanged, this, &tGradeProcuraForm::TextChanged);
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex& index) { ShowMatch(index.row(), true); });
    connect(list_, &QListView::doubleClicked, this, [this] { done(QDialog::Accepted); });
}

tGradeProcuraForm::~tGradeProcuraForm() = default;

const std::vector<ProcuraMatch>& tGradeProcuraForm::Matches() const {
    // A static empty vector, because the function returns a reference that must outlive the call.
    static const std::vector<ProcuraMatch> none;
    return scan_ ? scan_->Matches() : none;
}

void tGradeProcuraForm::PlaceOnce() {
    // Centres the window only the first time, so later searches leave it where the user moved it.
    if (placed_ || !grid_) return;
    placed_ = true;
    const QWidget* top = grid_->window();
    move(top->geometry().center() - rect().center());
}

void tGradeProcuraForm::Start(const QString& typed) {
    PlaceOnce();
    show();
    raise();
    activateWindow();
    text_->setFocus();
    text_->setText(typed);
    text_->setCursorPosition(static_cast<int>(typed.size()));
    // The same text again does not emit a change: search anyway.
    TextChanged();
}

void tGradeProcuraForm::TextChanged() {
    if (scan_) scan_->Stop();
    slices_.stop();
    userMoved_ = false;
    // Must come before scan_ is reassigned, which destroys the vector the model points to.
    matches_->SetMatches(nullptr);
    if (!grid_) return;
    TGradeVirtual* grid = grid_;
    const int column = grid->SearchColumn();
    // The column is fixed for the whole scan. The row reader holds a plain grid pointer, so
    // ScanSlice checks grid_ before stepping.
    scan_ = std::make_unique<tProcuraScan>(
        FromQString(text_->text()), grid->RowCount(),
        [grid, column](int32_t row) { return grid->Model().ColumnText(row, column); });
    if (grid->StatusBarPanelStrProcura) grid->StatusBarPanelStrProcura->clear();
    if (!scan_->Finished()) slices_.start();
}

void tGradeProcuraForm::ScanSlice() {
    if (!scan_ || !grid_) {
        slices_.stop();
        return;
    }
    // The match the user chose, taken before the scan reorders the list.
    const ProcuraMatch* chosen = matches_->MatchAt(list_->currentIndex().row());
    // The row number is copied because the pointer may dangle once the scan changes its vector.
    const int32_t chosenRow = chosen != nullptr ? chosen->Row : -1;
    QElapsedTimer clock;
    clock.start();
    while (scan_->Step(kRowsPerStep) && clock.elapsed() < kSliceMilliseconds) {
    }
    if (scan_->Finished()) slices_.stop();
    // Resetting the model clears the list's current index, which is why a match is chosen again
    // below.
    matches_->SetMatches(&scan_->Matches());
    if (!userMoved_) {
        if (!scan_->Matches().empty()) ShowMatch(0, false);
        return;
    }
    // The list grew around the match the user chose: keep it chosen.
    for (std::size_t i = 0; i < scan_->Matches().size(); ++i) {
        if (scan_->Matches()[i].Row == chosenRow) {
            // Sets the list only, not ShowMatch: the grid already has this row selected.
            list_->setCurrentIndex(matches_->index(static_cast<int>(i)));
            break;
        }
    }
}

void tGradeProcuraForm::ShowMatch(int index, bool byUser) {
    const ProcuraMatch* match = matches_->MatchAt(index);
    if (match == nullptr || !grid_) return;
    // From here on, new results no longer pull the selection to the first match.
    if (byUser) userMoved_ = true;
    list_->setCurrentIndex(matches_->index(index));
    grid_->SelectRow(match->Row);
    if (grid_->StatusBarPanelStrProcura) grid_->StatusBarPanelStrProcura->setText(text_->text());
}

bool tGradeProcuraForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // With nothing chosen, current is -1: Down goes to 0, while Up gives -2 and is
            // ignored. Either key is consumed, even at the ends of the list.
            const int current = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
            const int next = current + (key->key() == Qt::Key_Down ? 1 : -1);
            if (next >= 0 && next < matches_->rowCount()) ShowMatch(next, true);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            done(QDialog::Accepted);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Accept, Escape and the close button all end here, so the scan stops and the grid regains focus
// however the window is closed.
void tGradeProcuraForm::done(int result) {
    if (scan_) scan_->Stop();
    slices_.stop();
    if (grid_) {
        const QModelIndex current = grid_->currentIndex();
        if (current.isValid()) grid_->scrollTo(current);
        grid_->setFocus();
    }
    QDialog::done(result);
}

}  // namespace kovra

/*
 * A table view over a record model that reports to its owner through optional callbacks. The
 * constructor ties model, header and delegate back to the grid with lambdas and references, so
 * callbacks assigned later still take effect. Data changes come in through Refresh or the model's
 * signal; both sync the model, put the focus back on its row and update the position text, and
 * Refresh also notifies the owner. Colours are gathered in one look structure that ApplyPalette
 * turns into palette entries. Keys and double clicks become edit, sort, search, calculator or
 * close actions.
 */
#include "uikit/grade_virtual.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <algorithm>

#include "foundation/grid_rows.h"
#include "uikit/calculator_form.h"
#include "uikit/design_pixels.h"
#include "uikit/grid_header.h"
#include "uikit/procura_form.h"
#include "uikit/qt_text.h"

namespace kovra {
namespace {

// Lets the owner change brush and font before a row and a cell are drawn.
class tGradeDelegate : public QStyledItemDelegate {
  public:
    explicit tGradeDelegate(TGradeVirtual& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

  protected:
    // The base class fills the option first, so the owner's hooks have the last word. The row hook
    // runs before the column hook, which lets a single cell override what was set for its row.
    // Without hooks, or without a record for the row, the default look stands.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!grid_.OnItemDraw && !grid_.OnItemColumnDraw) return;
        void* record = grid_.Model().RecordOfRow(index.row());
        if (record == nullptr) return;
        if (grid_.OnItemDraw) grid_.OnItemDraw(record, index.row(), *option);
        if (grid_.OnItemColumnDraw) {
            const auto& columns = grid_.Columns();
            const int32_t tag = columns[static_cast<std::size_t>(index.column())].Tag;
            grid_.OnItemColumnDraw(record, index.row(), tag, *option);
        }
    }

  private:
    TGradeVirtual& grid_;
};

// Decides whether a key press starts a search. Ctrl, Alt and Meta combinations are left for
// shortcuts, while Shift is allowed so that capitals work. Backspace is accepted by its key code,
// ahead of the text test.
bool IsSearchKey(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (event.key() == Qt::Key_Backspace) return true;
    const QString text = event.text();
    if (text.size() != 1) return false;
    const char16_t code = text.at(0).unicode();
    // Printable ASCII only: a space (32) or "A" (65) starts a search, "ã" (227) does not.
    return code >= 32 && code <= 126;
}

}  // namespace

TGradeVirtual::TGradeVirtual(QWidget* parent)
    : QTableView(parent), model_(new tGradeModel(this)), header_(new tGradeHeader(this)) {
    setObjectName("GradeVirtual");
    setProperty("kovraColourKind", "grid");
    SetColorPanelParentExtent(false);
    setHorizontalHeader(header_);
    // A width the user gives the slack column is its own; another column's
    // change moves the room.
    connect(header_, &QHeaderView::sectionResized, this, [this](int column, int, int) {
        // GiveSlack resizes a section itself, which emits this same signal. Without the guard its
        // own change would be taken for the user's and the record of the room given would be lost.
        if (givingSlack_) return;
        if (column == slackColumn_) {
            // With nothing counted as given, the whole width the user chose becomes the column's
            // own width in the next GiveSlack.
            slackGiven_ = 0;
        } else {
            GiveSlack();
        }
    });
    // The header gets the address of look_ once; later changes are made in place and ApplyPalette
    // repaints the header.
    header_->SetLook(&look_);
    header_->TagOfSection = [this](int section) {
        const auto& columns = Columns();
        return section >= 0 && section < static_cast<int>(columns.size())
                   ? columns[static_cast<std::size_t>(section)].Tag
                   : 0;
    };
    // The owner sets its callback after construction, so the lambda tests it at each call rather
    // than copying it here. The same holds for the model's hooks below.
    header_->OnHeaderColumnDraw = [this](int32_t tag, QColor& brush, QFont& font) {
        if (OnHeaderColumnDraw) OnHeaderColumnDraw(tag, brush, font);
    };
    header_->HasHeaderHook = [this] { return static_cast<bool>(OnHeaderColumnDraw); };
    setModel(model_);
    // A view does not take ownership of its delegate; this one is freed as a child of the grid,
    // its parent from the constructor.
    setItemDelegate(new tGradeDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    header_->setStretchLastSection(false);
    ApplyRowHeight();
    model_->ItemProperties = [this](void* record, tGradeItem& item) {
        if (OnItemProperties) OnItemProperties(record, item);
    };
    model_->CheckBoxBoolean = [this](void* record) -> bool* {
        // The pointer stays null when there is no hook, no record, or the hook leaves it alone.
        bool* boolean = nullptr;
        if (OnRetornaCheckBoxBoolean && record != nullptr)
            OnRetornaCheckBoxBoolean(record, boolean);
        return boolean;
    };
    model_->PictureSize = DesignPixels(16, this);
    connect(model_, &tGradeModel::DataChangedUnderGrid, this, &TGradeVirtual::Resync);
    // After a reset the handler is connected to whichever selection model is then in use. The
    // unique connection refuses a duplicate, so one row change does not run the handler twice.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TGradeVirtual::OnCurrentRowChanged, Qt::UniqueConnection);
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TGradeVirtual::OnCurrentRowChanged, Qt::UniqueConnection);
    ApplyPalette();
}

TGradeVirtual::~TGradeVirtual() {
    // The two forms go here, while the grid's own members still exist, and not later in the base
    // class's cleanup of children. The search form was given a reference to the grid.
    if (procura_) delete procura_;
    if (calculadora_) delete calculadora_;
}

void TGradeVirtual::ApplyRowHeight() {
    const int height = fontMetrics().height() + DesignPixels(4, this);
    verticalHeader()->setMinimumSectionSize(1);
    // A row holds the text plus 4 design pixels, but at least a 16 pixel picture plus 2. At 96 dpi
    // a font height of 15 gives 19, and one of 12 gives 18 rather than 16.
    verticalHeader()->setDefaultSectionSize(std::max(height, DesignPixels(16, this) + 2));
}

// Column widths were designed for a dialog font whose characters average 5
// pixels at 96 dpi; a wider font widens the columns alike, so that a text
// that fitted its column (a date and time, a code) still fits.
int TGradeVirtual::ColumnPixels(int designWidth) const {
    constexpr double kDesignCharWidth = 5.0;
    // Scaling 1000 pixels and dividing again yields the dpi factor with little rounding error. At
    // 96 dpi a font averaging 7 pixels gives 1.4, so a design width of 100 becomes 140. The floor
    // of 1.0 below keeps a narrower font from shrinking columns.
    const double wider =
        fontMetrics().averageCharWidth() / (kDesignCharWidth * DesignPixels(1000, this) / 1000.0);
    return static_cast<int>(DesignPixels(designWidth, this) * std::max(1.0, wider) + 0.5);
}

// The width a column's caption takes in the header as it is drawn: the text
// in the header's font, its picture, the margins and the divider.
int TGradeVirtual::CaptionPixels(int column) const {
    const QFont font = look_.HeaderFontSet ? look_.HeaderFont : header_->font();
    const QString caption = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int margin = DesignPixels(4, this);
    int width = QFontMetrics(font).horizontalAdvance(caption) + 3 * margin +
                std::max(1, look_.HeaderDividersWidth);
    const QPixmap picture =
        model_->headerData(column, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>();
    // The device independent size is used because a pixmap for a high-dpi screen has more raw
    // pixels than the space it takes.
    if (!picture.isNull()) width += picture.deviceIndependentSize().toSize().width() + margin;
    return std::max(width, header_->sectionSizeHint(column));
}

// Design widths grown with the font, and never narrower than the caption.
void TGradeVirtual::SetColumns(std::vector<tGradeColuna> columns) {
    // The widths are worked out before the columns are moved into the model. The captions are
    // measured after that move, because CaptionPixels reads them from the model.
    std::vector<int> widths;
    for (const tGradeColuna& column : columns)
        widths.push_back(ColumnPixels(column.Width));
    model_->SetColumns(std::move(columns));
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int column = static_cast<int>(i);
        setColumnWidth(column, std::max(widths[i], CaptionPixels(column)));
    }
}

void TGradeVirtual::SetSlackColumn(int column) {
    slackColumn_ = column;
    // Nothing has been given to the new slack column yet, so its present width counts as its own.
    slackGiven_ = 0;
    GiveSlack();
}

void TGradeVirtual::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    GiveSlack();
}

// The slack column holds its own width plus the room the others leave.
void TGradeVirtual::GiveSlack() {
    if (slackColumn_ < 0 || slackColumn_ >= header_->count() ||
        header_->isSectionHidden(slackColumn_))
        return;
    // Taking off the room given last time recovers the own width, so repeated calls do not add up.
    // A section of 150 with 50 given has 100 of its own; with a viewport of 480 and other columns
    // totalling 300 the room is 180, so 80 is given. If the viewport shrinks to 350 the room is
    // 50, nothing is given and the column stays at 100.
    const int own =
        std::max(header_->minimumSectionSize(), header_->sectionSize(slackColumn_) - slackGiven_);
    const int room = viewport()->width() - (header_->length() - header_->sectionSize(slackColumn_));
    slackGiven_ = std::max(0, room - own);
    givingSlack_ = true;
    header_->resizeSection(slackColumn_, own + slackGiven_);
    givingSlack_ = false;
}

void TGradeVirtual::SetCheckboxes(bool on) {
    model_->Checkboxes = on;
    viewport()->update();
}

void TGradeVirtual::SetLook(const tGradeLook& look) {
    look_ = look;
    ApplyPalette();
}

void TGradeVirtual::SetColorPanelParentExtent(bool on) {
    setProperty("kovraParentExtent", on);
}

bool TGradeVirtual::ColorPanelParentExtent() const {
    return property("kovraParentExtent").toBool();
}

// Colours the rule leaves at none go back to the grid's own defaults.
void TGradeVirtual::TakeColours(ColourKind, const ControlColours& colours) {
    look_.Color = ToQColor(colours.Background);
    look_.FontColor = ToQColor(colours.Text);
    look_.ColorHighLight = ToQColor(colours.Highlight);
    look_.ColorHighLightText = ToQColor(colours.HighlightText);
    look_.HeaderColor = ToQColor(colours.HeaderBackground);
    look_.HeaderFontColor = ToQColor(colours.HeaderText);
    look_.StyleIconsColor = ToQColor(colours.HeaderIcons);
    look_.HeaderDividersColor = ToQColor(colours.HeaderDividers);
    ApplyPalette();
}

void TGradeVirtual::SetHeaderStyle(tGradeHeaderStyle style) {
    look_.HeaderStyle = style;
    ApplyPalette();
}

// The one place where the grid's colour properties become palette entries;
// the highlight stays the same when the grid loses the focus.
void TGradeVirtual::ApplyPalette() {
    // Starting from the application's palette, not the grid's current one, means a colour that has
    // since been unset does not linger. Invalid colours are skipped below and leave the
    // application's default in place.
    QPalette colours = QApplication::palette(this);
    auto set = [&colours](QPalette::ColorRole role, const QColor& colour) {
        if (!colour.isValid()) return;
        colours.setColor(QPalette::Active, role, colour);
        colours.setColor(QPalette::Inactive, role, colour);
    };
    set(QPalette::Base, look_.Color);
    set(QPalette::Text, look_.FontColor);
    set(QPalette::Highlight, look_.ColorHighLight);
    set(QPalette::HighlightedText, look_.ColorHighLightText);
    // This also covers highlight colours the look leaves unset, where the application's own
    // inactive shade would otherwise show.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    }
    setPalette(colours);
    const bool flat = look_.HeaderStyle == tGradeHeaderStyle::qvgvtHeaderStyle20;
    // In the other header styles an invalid colour is passed, which means no icon colour is
    // chosen.
    model_->IconsColor = flat ? look_.StyleIconsColor : QColor();
    header_->viewport()->update();
    viewport()->update();
}

void TGradeVirtual::Refresh() {
    // A hook that calls Refresh again, such as OnGradeAlterada, returns here at once instead of
    // recursing.
    if (refreshing_) return;
    refreshing_ = true;
    // The row is read before the sync, which can reset the model and with it the current index.
    const int focused = FocusedRow();
    model_->Sync();
    if (RowCount() > 0 && focused >= 0) {
        // The focus returns to the same row number, not the same record, and is held to the last
        // row: with row 9 focused and 8 rows left, row 7 is taken.
        const QModelIndex current = model_->index(std::min(focused, RowCount() - 1), 0);
        selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    UpdatePosition();
    if (OnGradeAlterada) OnGradeAlterada();
    refreshing_ = false;
}

// The data changed under the grid (a load while a request waited): only the
// rows are set again; the owner hears of it when its own code refreshes.
void TGradeVirtual::Resync() {
    // Works like Refresh without OnGradeAlterada. Setting the current row can still run
    // OnCurrentRowChanged, and through it OnMostraDestaque.
    const int focused = FocusedRow();
    model_->Sync();
    if (RowCount() > 0 && focused >= 0) {
        selectionModel()->setCurrentIndex(
            model_->index(std::min(focused, RowCount() - 1), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    UpdatePosition();
}

void TGradeVirtual::SelectRow(int row) {
    if (RowCount() == 0) return;
    // Out of range rows are accepted: -1 selects the first row and a number past the end the last.
    // An empty grid was ruled out above, as clamp needs an upper bound not below the lower one.
    row = std::clamp(row, 0, RowCount() - 1);
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int TGradeVirtual::FocusedRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void* TGradeVirtual::SelectedRecord() const {
    return model_->RecordOfRow(FocusedRow());
}

void TGradeVirtual::UpdatePosition() {
    const QString text = ToQString(GridPositionText(FocusedRow(), RowCount()));
    if (StatusBarPanelPos) StatusBarPanelPos->setText(text);
    if (PanelPos) PanelPos->setText(text);
}

void TGradeVirtual::OnCurrentRowChanged() {
    UpdatePosition();
    // The search text shown belongs to the row just left, so it is cleared before the owner is
    // told of the new record.
    if (StatusBarPanelStrProcura) StatusBarPanelStrProcura->clear();
    if (OnMostraDestaque) OnMostraDestaque(SelectedRecord());
}

// The ok flag matters only for a dialog, which ends accepted or rejected. Another top-level window
// is just closed, and a grid that is itself the window stays open.
void TGradeVirtual::CloseWindow(bool ok) {
    QWidget* top = window();
    if (auto* dialog = qobject_cast<QDialog*>(top)) {
        ok ? dialog->accept() : dialog->reject();
    } else if (top != this) {
        top->close();
    }
}

void TGradeVirtual::keyPressEvent(QKeyEvent* event) {
    // Keypad keys carry an extra modifier; without removing it the keypad's Enter would not match
    // the unmodified case below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier &&
        (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)) {
        SortNext(event->key() == Qt::Key_Right);
        event->accept();
        return;
    }
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // With OpMenu the grid serves as a pick list, so Enter confirms the window instead
                // of editing the record.
                if (OpMenu) {
                    CloseWindow(true);
                } else if (OpAlterar) {
                    Alterar();
                }
                // These keys are accepted even when their action is switched off, so they do not
                // travel on to a surrounding dialog, where Enter could press the default button.
                event->accept();
                return;
            case Qt::Key_Escape:
                CloseWindow(false);
                event->accept();
                return;
            case Qt::Key_Insert:
                if (OpIncluir) Incluir();
                event->accept();
                return;
            case Qt::Key_Delete:
                if (OpDeletar) Deletar();
                event->accept();
                return;
            case Qt::Key_F3:
                AbrirCalculadora();
                event->accept();
                return;
            default:
                break;
        }
    }
    // The search comes after the named keys, so those never start one. Letters typed with Shift
    // fall through to here, and a backspace opens the search with empty text.
    if (PermiteProcura && IsSearchKey(*event)) {
        AbrirProcura(event->key() == Qt::Key_Backspace ? QString() : event->text());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TGradeVirtual::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // The order sets the priority: confirming a pick list, then the owner's own handler, then
    // editing. Double clicks outside the rows went to the base class above.
    if (OpMenu) {
        CloseWindow(true);
    } else if (OnDblClick) {
        OnDblClick(index.row());
    } else if (OpAlterar) {
        Alterar();
    }
}

// A larger font makes taller rows, so no text is cut.
void TGradeVirtual::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Only the row height follows at once; column widths are measured against the font when
    // SetColumns runs.
    if (event->type() == QEvent::FontChange) ApplyRowHeight();
}

void TGradeVirtual::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Keyboard focus needs a current row to act on, so the first is chosen if there is none; an
    // existing choice is kept.
    if (!currentIndex().isValid() && RowCount() > 0) SelectRow(0);
}

tGradeProcuraForm* TGradeVirtual::ProcuraForm() const {
    return procura_;
}

tCalculadoraForm* TGradeVirtual::CalculadoraForm() const {
    return calculadora_;
}

void TGradeVirtual::AbrirProcura(const QString& typed) {
    // The form is created at the first search and reused later; Start receives the newly typed
    // text each time.
    if (!procura_) procura_ = new tGradeProcuraForm(*this);
    procura_->Start(typed);
}

void TGradeVirtual::AbrirCalculadora() {
    if (!calculadora_) calculadora_ = new tCalculadoraForm(this);
    // The calculator is also kept between uses. One that is already open but covered is brought to
    // the front and given the focus.
    calculadora_->show();
    calculadora_->raise();
    calculadora_->activateWindow();
}

}  // namespace kovra

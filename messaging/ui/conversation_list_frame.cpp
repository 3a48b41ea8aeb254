/*
 * Shows a section's conversations in a grid under a toolbar and starts the actions on the selected
 * one. The section manager holds the view, the filters and the selected key; clicks change them
 * there, and ApplyToolbar and ApplyFilters copy the result back to the buttons. When the manager
 * rebuilds the view, ViewRebuilt redraws the grid and restores the highlight; when the user moves
 * the highlight, CurrentRowChanged sends the new key to the manager. Actions that write take the
 * selected row, run their rule function, and then ask for a refresh through OnRefreshRequested.
 */
#include "messaging/ui/conversation_list_frame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/obj_padrao_cor.h"
#include "messaging/conversation_list_columns.h"
#include "messaging/kovra_arquivamento.h"
#include "messaging/kovra_conversa_regras.h"
#include "messaging/section_manager.h"
#include "messaging/ui/dialogo_demo_form.h"
#include "messaging/ui/section_window_context.h"
#include "messaging/ui/topic_dialog.h"
#include "messaging/ui/wide_search_form.h"
#include "uikit/accessible_names.h"
#include "uikit/colour_mapping.h"
#include "uikit/grade_vt.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

// Grid column tags: the column's index + 1.
int32_t TagOf(int column) {
    // Tag 1 is column 0; the drawing handlers take 1 off again before they use the column
    // constants.
    return column + 1;
}

// Makes a row from the raw record the grid hands to its callbacks. The pointer must not be null;
// the callers that may get null test it first.
tRegKovraConversa RowOfRecord(const void* record) {
    return tBlocoRegKovraConversa::FromRecord(static_cast<const char*>(record));
}

Qt::Alignment AlignmentOf(CellAlignment alignment) {
    switch (alignment) {
        case CellAlignment::kRight:
            return Qt::AlignRight | Qt::AlignVCenter;
        case CellAlignment::kCentre:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case CellAlignment::kLeft:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

tBlocoRegKovraConversaFrame::tBlocoRegKovraConversaFrame(SectionManager& manager,
                                                         SectionWindowContext& context,
                                                         tBlocoRegKovraAssunto* subjects,
                                                         QWidget* parent)
    : QWidget(parent), manager_(manager), context_(context), subjects_(subjects) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildToolbar();
    BuildGrid();
    layout->addWidget(toolbar_);
    layout->addWidget(grid_, 1);
    // Connected only after the toolbar and the grid exist, because ViewRebuilt uses both.
    manager_.OnViewRebuilt = [this] { ViewRebuilt(); };
    ApplyToolbar();
    ApplyFilters();
}

tBlocoRegKovraConversaFrame::~tBlocoRegKovraConversaFrame() {
    // The callback holds this frame's address, so it must be removed before the frame goes; a
    // later rebuild would call into a destroyed object.
    manager_.OnViewRebuilt = nullptr;
}

QPushButton* tBlocoRegKovraConversaFrame::AddButton(const char* name, const char* caption,
                                                    const char* picture) {
    auto* button = new QPushButton(ToQString(caption), toolbar_);
    button->setObjectName(name);
    button->setIcon(PictureByName(picture, 16));
    // Reached with Tab; a click leaves the focus on the list.
    button->setFocusPolicy(Qt::TabFocus);
    toolbar_->layout()->addWidget(button);
    return button;
}

QToolButton* tBlocoRegKovraConversaFrame::AddFilter(const char* name, const char* caption,
                                                    const char* picture) {
    auto* button = new QToolButton(toolbar_);
    button->setObjectName(name);
    button->setText(ToQString(caption));
    button->setAccessibleName(AccessibleCaption(ToQString(caption)));
    button->setIcon(PictureByName(picture, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCheckable(true);
    // Reached with Tab; a click leaves the focus on the list.
    button->setFocusPolicy(Qt::TabFocus);
    toolbar_->layout()->addWidget(button);
    return button;
}

void tBlocoRegKovraConversaFrame::BuildToolbar() {
    toolbar_ = new QWidget(this);
    // AddButton and AddFilter reach this layout through the toolbar, so it must exist before the
    // first button is added.
    auto* bar = new QHBoxLayout(toolbar_);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    include_ = AddButton("include", "&Incluir", "BLUE_INCLUIR");
    delete_ = AddButton("delete", "&Excluir", "BLUE_LIXO");
    changeSubject_ = AddButton("changeSubject", "&Alterar Assunto", "BLUE_TRIANGULO");
    archive_ = AddButton("archive", "Arqui&var", "BLUE_PASTA");
    messages_ = AddButton("messages", "&Mensagens", "BLUE_COMENTARIO");
    search_ = AddButton("search", "P&rocurar", "BLUE_PROCURAR");
    personal_ = AddFilter("personal", "Pessoal", "BLUE_HUMANO");
    fiscal_ = AddFilter("fiscal", "Fiscal", "BLUE_MONEYFISCAL");
    accounting_ = AddFilter("accounting",
                            "Cont\xE1"
                            "bil",
                            "BLUE_TYPEWRITER");
    currentCompany_ = AddFilter("currentCompany", "Empresa Atual", "BLUE_EMPRESA");
    unread_ = AddFilter("unread", "N\xE3o Lidas", "BLUE_QUADRADOCHEIO");
    bar->addStretch(1);

    connect(include_, &QPushButton::clicked, this, [this] { NewConversation(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(changeSubject_, &QPushButton::clicked, this, [this] { ChangeSubject(); });
    connect(archive_, &QPushButton::clicked, this, [this] { ArchiveSelected(); });
    connect(messages_, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(search_, &QPushButton::clicked, this, [this] { Search(); });
    const std::pair<QToolButton*, int16_t> departments[] = {
        {personal_, 1}, {fiscal_, 2}, {accounting_, 3}};
    for (const auto& [button, department] : departments) {
        // The handlers use clicked and not toggled: ApplyFilters calls setChecked, which emits
        // toggled and would start the handler again.
        connect(button, &QToolButton::clicked, this, [this, department] {
            manager_.PressDepartment(department);
            // A checkable button flips itself when clicked, so all of them are set again from the
            // manager's filters. This also releases the department button that was down before.
            ApplyFilters();
        });
    }
    connect(currentCompany_, &QToolButton::clicked, this, [this](bool on) {
        manager_.SetCurrentCompanyFilter(on);
        ApplyFilters();
    });
    connect(unread_, &QToolButton::clicked, this, [this](bool on) {
        manager_.SetUnreadFilter(on);
        ApplyFilters();
    });
}

void tBlocoRegKovraConversaFrame::BuildGrid() {
    grid_ = new TGradeVT(this);
    grid_->setObjectName("conversations");
    grid_->setAccessibleName(ToQString(manager_.Section().Caption));
    // The grid's own insert, change, delete and search are off: these actions go through the
    // toolbar and the key handling in eventFilter.
    grid_->OpIncluir = false;
    grid_->OpAlterar = false;
    grid_->OpDeletar = false;
    grid_->PermiteProcura = false;
    std::vector<tGradeColuna> columns;
    int index = 0;
    for (const ConversationColumn& column : ConversationColumns()) {
        columns.push_back(
            {TagOf(index), ToQString(column.Caption), column.Width, AlignmentOf(column.Alignment)});
        // A column without a positive sort mode is not registered for sorting.
        if (column.SortMode > 0) {
            grid_->InfoColunas.Add(TagOf(index), column.SortMode,
                                   column.SortMode == kSortLastMessage);
        }
        ++index;
    }
    grid_->SetColumns(std::move(columns));
    // Room the columns leave goes to the subject's complement, which tells
    // two conversations of one subject apart.
    for (std::size_t i = 0; i < ConversationColumns().size(); ++i)
        if (ConversationColumns()[i].SortMode == kSortComplement)
            grid_->SetSlackColumn(static_cast<int>(i));
    // The handlers below keep this copy, so a grid belongs either to the live list or to the
    // archived one for its whole life.
    const bool archived = manager_.Archived();
    grid_->OnItemProperties = [archived](void* record, tGradeItem& item) {
        const tRegKovraConversa row = RowOfRecord(record);
        // Column 0 is the item's caption and the others follow as sub-items, so SubItems[0] holds
        // column 1.
        item.Caption = ConversationCellText(row, 0, archived);
        for (int column = 1; column < kConversationColumnCount; ++column)
            item.SubItems.push_back(ConversationCellText(row, column, archived));
        // A row with 3 unread messages gets the first picture in the live list and the second in
        // the archived list, where unread messages are not marked.
        item.Picture = row.Unread() > 0 && !archived ? "BLUE_QUADRADOCHEIO" : "BLUE_QUADRADOVAZIO";
    };
    grid_->OnItemDraw = [](void* record, int, QStyleOptionViewItem& option) {
        // Shaded rows keep the brush the grid gave them. The others take the input background,
        // read at each draw, so a changed colour shows at the next repaint.
        if (RowOfRecord(record).Shade) return;
        option.backgroundBrush = ToQColor(PadraoCor().Environment(0).Read(cor::InputBackground));
    };
    grid_->OnItemColumnDraw = [archived](void* record, int, int32_t tag,
                                         QStyleOptionViewItem& option) {
        const tRegKovraConversa row = RowOfRecord(record);
        const int column = tag - 1;
        if (ConversationCellBold(row, column, archived)) option.font.setBold(true);
        if (column == kColumnDepartment) {
            const std::string picture = ConversationDepartmentPicture(row);
            if (!picture.empty()) {
                option.icon = QIcon(PictureByName(picture, 16));
                // Qt's item drawing leaves the icon out unless this flag is set.
                option.features |= QStyleOptionViewItem::HasDecoration;
                option.decorationSize = QSize(16, 16);
            }
        }
    };
    grid_->OnHeaderColumnDraw = [this](int32_t tag, QColor&, QFont& font) {
        // Reads the total at each draw, so the bold caption follows the count without being set
        // again.
        if (tag - 1 == kColumnUnread && manager_.View().UnreadTotal() > 0) font.setBold(true);
    };
    grid_->OnDblClick = [this](int) { OpenSelected(); };
    grid_->OnOrdenacaoAltDepois = [this] { manager_.SetSortMode(grid_->SortMode()); };
    grid_->Bind(manager_.View().ViewBlock());
    // Connected after Bind, so selection changes made while binding do not reach CurrentRowChanged
    // during construction. The connection belongs to this selection model; a grid given another
    // one would need it made again.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { CurrentRowChanged(); });
    // Two filters are needed: key presses go to the grid itself, mouse presses to its viewport.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    UpdateUnreadHeader();
}

bool tBlocoRegKovraConversaFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Notes the time of the press for Clicking and lets the event go on to the grid.
        pressed_.start();
        return QWidget::eventFilter(watched, event);
    }
    if (watched != grid_ || event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is ignored, so the keypad's Enter, minus and period work like the main ones.
    // Keys with Shift, Ctrl or Alt are left to the grid.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OpenSelected();
            return true;
        case Qt::Key_Minus:
            // The key obeys the same rule as the button. It is used up even when the action is not
            // offered, so the grid never sees it.
            if (manager_.Toolbar().Include) NewConversation();
            return true;
        case Qt::Key_Period:
            if (manager_.Toolbar().Delete) DeleteSelected();
            return true;
        case Qt::Key_Escape:
            // The list lives inside the main window: Escape closes nothing.
            return true;
        default:
            return false;
    }
}

void tBlocoRegKovraConversaFrame::ViewRebuilt() {
    // Refreshing and selecting move the grid's current row, which calls CurrentRowChanged. Without
    // this flag, a passing row could replace the key the manager keeps, and the user's selection
    // would be lost.
    syncing_ = true;
    grid_->Refresh();
    const int32_t row = manager_.SelectedRow();
    if (row >= 0) {
        grid_->SelectRow(row);
    } else {
        // The selected key has no row in the view. Clearing the selection leaves the current index
        // where it was, so that is reset as well; otherwise Selected would find the old row
        // through the focus.
        grid_->selectionModel()->clearSelection();
        grid_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
    syncing_ = false;
    UpdateUnreadHeader();
    ApplyToolbar();
}

// The manager gets the key first and answers with its row in the present view. Moving the grid
// there calls CurrentRowChanged, which selects the same key again and changes nothing.
void tBlocoRegKovraConversaFrame::SelectKey(const std::string& key) {
    manager_.Select(key);
    const int32_t row = manager_.SelectedRow();
    if (row >= 0) grid_->SelectRow(row);
    ApplyToolbar();
}

void tBlocoRegKovraConversaFrame::CurrentRowChanged() {
    if (syncing_) return;
    const void* record = grid_->SelectedRecord();
    // Without a record the empty key is passed, which tells the manager that nothing is selected.
    manager_.Select(record != nullptr ? RowOfRecord(record).Key : std::string());
    ApplyToolbar();
}

void tBlocoRegKovraConversaFrame::UpdateUnreadHeader() {
    const int column = kColumnUnread;
    // The archived list keeps the plain caption; the live one builds its caption from the number
    // of unread messages.
    const std::string caption = manager_.Archived()
                                    ? std::string(ConversationColumns()[column].Caption)
                                    : UnreadHeaderCaption(manager_.View().UnreadTotal());
    grid_->Model().SetColumnCaption(column, ToQString(caption));
    // The bold font is decided while the header is drawn, so the header must be repainted when the
    // count changes.
    grid_->horizontalHeader()->viewport()->update();
}

void tBlocoRegKovraConversaFrame::ApplyToolbar() {
    const ConversationToolbar bar = manager_.Toolbar();
    include_->setVisible(bar.Include);
    delete_->setVisible(bar.Delete);
    changeSubject_->setVisible(bar.ChangeSubject);
    // This is the one button that can be visible and yet disabled; the others are only shown or
    // hidden.
    changeSubject_->setEnabled(bar.ChangeSubjectEnabled);
    archive_->setVisible(bar.Archive);
    messages_->setVisible(bar.Messages);
    search_->setVisible(bar.Search);
    personal_->setVisible(bar.Personal);
    fiscal_->setVisible(bar.Fiscal);
    accounting_->setVisible(bar.Accounting);
    currentCompany_->setVisible(bar.CurrentCompany);
    unread_->setVisible(bar.Unread);
}

void tBlocoRegKovraConversaFrame::ApplyFilters() {
    const ConversationFilters& filters = manager_.View().Filters();
    // Department 2 presses Fiscal and releases the other two; a value outside 1 to 3 leaves all
    // three up.
    personal_->setChecked(filters.Department == 1);
    fiscal_->setChecked(filters.Department == 2);
    accounting_->setChecked(filters.Department == 3);
    currentCompany_->setChecked(filters.CurrentCompany);
    unread_->setChecked(filters.UnreadOnly);
}

// The row the list shows highlighted is the one every action works on: the
// key kept by the list is taken from it first, so a rebuild of the view (the
// one-second refresh) between a click and the action cannot leave another
// row behind the highlight.
bool tBlocoRegKovraConversaFrame::Selected(tRegKovraConversa& row) const {
    const QModelIndexList highlighted = grid_->selectionModel()->selectedRows();
    // With nothing highlighted, the row that has the focus is taken instead.
    const int shown = highlighted.isEmpty() ? grid_->FocusedRow() : highlighted.front().row();
    // Without a record for that row the manager keeps its key, and its answer below decides. The
    // method is const for the frame only: it does change the manager's selection.
    if (const void* record = grid_->Model().RecordOfRow(shown)) {
        manager_.Select(RowOfRecord(record).Key);
    }
    return manager_.SelectedConversation(row);
}

// Tells whether a click may still be under way: a button is held down over the grid, or the last
// press is more recent than the double-click interval. With an interval of 400 ms, a press 250 ms
// ago counts even though the button is up again, because a second click may follow. Before the
// first press the timer is not valid and does not count.
bool tBlocoRegKovraConversaFrame::Clicking() const {
    if (QGuiApplication::mouseButtons() != Qt::NoButton && grid_->underMouse()) return true;
    return pressed_.isValid() && pressed_.elapsed() < QApplication::doubleClickInterval();
}

void tBlocoRegKovraConversaFrame::RequestRefresh() {
    if (OnRefreshRequested) OnRefreshRequested();
}

void tBlocoRegKovraConversaFrame::OpenSelected() {
    tRegKovraConversa row;
    if (!Selected(row) || !context_.OpenConversation) return;
    // Message 0 opens the conversation without going to a particular message.
    context_.OpenConversation(manager_, row, 0);
}

void tBlocoRegKovraConversaFrame::NewConversation() {
    // Without the list of subjects the dialog would have nothing to offer, and the pointer is
    // dereferenced below.
    if (!manager_.Toolbar().Include || subjects_ == nullptr) return;
    // The dialog can let events run in which this frame is destroyed. The guard turns null then,
    // and no member may be used after that.
    QPointer<tBlocoRegKovraConversaFrame> self(this);
    tBlocoRegKovraConversa& table = manager_.FullList();
    tRegKovraConversa created;
    const bool inserted = CreateConversation(
        table, manager_.User(),
        [&](tRegKovraConversa& record) {
            return EditTopic(record, table, *subjects_, manager_.User(), true, true, this);
        },
        &created);
    // The guard is tested before any member is used again; a frame that is gone leaves the
    // inserted conversation to the next refresh.
    if (!inserted || self.isNull()) return;
    RequestRefresh();
    // The refresh runs the owner's code, which may also destroy this frame, so the guard is tested
    // once more.
    if (self.isNull()) return;
    // Selected after the refresh, because the view has to hold the new conversation before its row
    // can be found.
    SelectKey(created.Key);
    // Opens the created record itself and not the grid's selection, so the window opens even when
    // a filter hides the new row.
    if (context_.OpenConversation) context_.OpenConversation(manager_, created, 0);
}

void tBlocoRegKovraConversaFrame::ChangeSubject() {
    // The row is a copy, so a rebuild of the view while the dialog is open does not change which
    // conversation is written.
    tRegKovraConversa row;
    if (!manager_.Toolbar().ChangeSubjectEnabled || !Selected(row) || subjects_ == nullptr) return;
    QPointer<tBlocoRegKovraConversaFrame> self(this);
    tBlocoRegKovraConversa& table = manager_.FullList();
    const bool written = ChangeConversation(table, manager_.User(), row, [&](tRegKovraConversa& r) {
        return EditTopic(r, table, *subjects_, manager_.User(), false, false, this);
    });
    // Nothing is refreshed when the change was not written, for example because the dialog was
    // cancelled.
    if (written && !self.isNull()) RequestRefresh();
}

void tBlocoRegKovraConversaFrame::DeleteSelected() {
    tRegKovraConversa row;
    if (!manager_.Toolbar().Delete || !Selected(row)) return;
    QPointer<tBlocoRegKovraConversaFrame> self(this);
    // The locks are those of the list shown, live or archived, and must match the table passed
    // beside them.
    const bool deleted = DeleteConversation(
        manager_.FullList(), manager_.Section().Locks(manager_.Archived()), manager_.User(), row);
    if (deleted && !self.isNull()) RequestRefresh();
}

void tBlocoRegKovraConversaFrame::ArchiveSelected() {
    tRegKovraConversa row;
    if (!manager_.Toolbar().Archive || !Selected(row)) return;
    QPointer<tBlocoRegKovraConversaFrame> self(this);
    TDialogoDemoForm progress(this);
    // The result, and not the mere attempt, decides on the refresh: false leaves the list as it
    // is.
    const bool deleted = ArchiveConversation(manager_.Section(), manager_.User(), row, &progress);
    if (deleted && !self.isNull()) RequestRefresh();
}

void tBlocoRegKovraConversaFrame::Search() {
    QPointer<tBlocoRegKovraConversaFrame> self(this);
    const WideSearchChoice choice = RunWideSearch(manager_, context_, this);
    // A choice without a key or without a positive message number opens nothing and leaves the
    // selection as it was.
    if (self.isNull() || choice.Key.empty() || choice.Message <= 0) return;
    // Looks in the full list and not in the filtered view. A negative index means that the
    // conversation found by the search is not in this list, so there is nothing to open.
    if (manager_.FullList().FindConversation(choice.Key) < 0) return;
    SelectKey(choice.Key);
    tRegKovraConversa row;
    if (Selected(row) && context_.OpenConversation) {
        context_.OpenConversation(manager_, row, choice.Message);
    }
}

}  // namespace kovra

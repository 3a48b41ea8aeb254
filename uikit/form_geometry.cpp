/*
 * Carries a window's place, size and state, and its list views' column widths and heights, between
 * live widgets and the form store. Saving and restoring both begin with the same recursive walk,
 * which takes a snapshot of each named list view. Saving passes the snapshots on; restoring lets
 * the stored properties edit a copy of them and applies only what differs. An event filter owned
 * by the window triggers the save on hide. Object names are the keys, so they must be set before
 * RememberFormGeometry runs.
 */
#include "uikit/form_geometry.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

#include "uikit/qt_text.h"
#include "uikit/qv_frame.h"

namespace kovra {

namespace {

// The alignment lives on the view itself as a dynamic property. A view that never had it set reads
// back as 0, which is kNone.
constexpr const char* kAlignProperty = "kovraListViewAlign";

// How much of a window's top edge must lie on a screen for its stored
// position to count as reachable (logical pixels).
constexpr int kReachableWidth = 40;
constexpr int kReachableHeight = 20;

struct FoundView {
    QAbstractItemView* View = nullptr;
    QHeaderView* Header = nullptr;
    ListViewState State;
};

QHeaderView* ColumnHeader(QAbstractItemView* view) {
    if (auto* tree = qobject_cast<QTreeView*>(view)) return tree->header();
    if (auto* table = qobject_cast<QTableView*>(view)) return table->horizontalHeader();
    return nullptr;
}

bool Aligned(const QAbstractItemView& view) {
    const int align = view.property(kAlignProperty).toInt();
    return align == static_cast<int>(ListViewAlign::kTop) ||
           align == static_cast<int>(ListViewAlign::kBottom);
}

std::vector<int32_t> ColumnWidths(const QHeaderView& header) {
    std::vector<int32_t> widths;
    for (int i = 0; i < header.count(); ++i) {
        // Qt reports size 0 for a hidden section, so the default size stands in and no zero width
        // is recorded for it. The index is the logical one, so a width stays with its column when
        // the user drags columns around.
        widths.push_back(header.isSectionHidden(i) ? header.defaultSectionSize()
                                                   : header.sectionSize(i));
    }
    return widths;
}

FoundView Found(QAbstractItemView* view, QHeaderView* header, const std::string& path) {
    FoundView found{view, header, {}};
    found.State.Name = FromQString(view->objectName());
    found.State.FramePath = path;
    found.State.AlignedTopOrBottom = Aligned(*view);
    found.State.Height = view->height();
    found.State.ColumnWidths = ColumnWidths(*header);
    return found;
}

// The window's list views in the order of its widgets; frames add their
// names to the path. Other windows (dialogs parented to it) are not its own.
void Walk(QWidget& widget, const std::string& path, std::vector<FoundView>& found) {
    for (QObject* child : widget.children()) {
        auto* inner = qobject_cast<QWidget*>(child);
        if (inner == nullptr || inner->isWindow()) continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(inner)) {
            // A view without an object name is left out because nothing could match it to its
            // stored state. The search does not descend into a view, with or without a name.
            if (QHeaderView* header = ColumnHeader(view); header && !view->objectName().isEmpty()) {
                found.push_back(Found(view, header, path));
            }
            continue;
        }
        if (qobject_cast<tQvFrame*>(inner) != nullptr) {
            // A frame "Left" inside window "Main" gives its views the path "Main,Left"; plain
            // containers leave the path as it is.
            Walk(*inner, path + "," + FromQString(inner->objectName()), found);
        } else {
            Walk(*inner, path, found);
        }
    }
}

std::vector<FoundView> ListViews(QWidget& window) {
    std::vector<FoundView> found;
    Walk(window, FromQString(window.objectName()), found);
    return found;
}

void ApplyHeight(QAbstractItemView& view, int height) {
    auto* splitter = qobject_cast<QSplitter*>(view.parentWidget());
    if (splitter != nullptr && splitter->orientation() == Qt::Vertical) {
        QList<int> sizes = splitter->sizes();
        int total = 0;
        for (int size : sizes)
            total += size;
        // A splitter that has not been laid out yet can report only zeros. The size hints then
        // stand in, so the other panes do not collapse beside the one height set below.
        for (int i = 0; total == 0 && i < sizes.size(); ++i)
            sizes[i] = splitter->widget(i)->sizeHint().height();
        sizes[splitter->indexOf(&view)] = height;
        // Qt keeps the splitter's overall size and spreads any difference by relative weight, so
        // the view ends at exactly this height only when the sizes add up to the space there is.
        splitter->setSizes(sizes);
        return;
    }
    if (view.parentWidget() != nullptr && view.parentWidget()->layout() != nullptr) {
        // A layout would override a plain resize at its next pass, so the height is fixed instead.
        // Without a layout the resize is enough.
        view.setFixedHeight(height);
    } else {
        view.resize(view.width(), height);
    }
}

void ApplyListViews(const tClassFormProperties& properties, QWidget& window) {
    std::vector<FoundView> found = ListViews(window);
    std::vector<ListViewState> states;
    for (const FoundView& view : found)
        states.push_back(view.State);
    // The copy receives the stored values while found keeps the live ones for comparison. The
    // loops below pair the two by index, so views and columns must keep their order and number
    // here.
    properties.ListViews.ApplyViews(states);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::vector<int32_t>& widths = states[i].ColumnWidths;
        for (std::size_t column = 0; column < widths.size(); ++column) {
            const int logical = static_cast<int>(column);
            // Unchanged columns are skipped, which avoids needless resize signals. Hidden ones are
            // skipped too, since their recorded width is only the default size.
            if (widths[column] != found[i].State.ColumnWidths[column] &&
                !found[i].Header->isSectionHidden(logical)) {
                found[i].Header->resizeSection(logical, widths[column]);
            }
        }
        if (states[i].Height != found[i].State.Height)
            ApplyHeight(*found[i].View, states[i].Height);
    }
}

uint8_t StateOf(const QWidget& window) {
    // Minimized is tested first because a window minimized from the maximized state can carry both
    // flags; it is then stored as minimized.
    if (window.isMinimized()) return tClassFormProperties::kMinimized;
    if (window.isMaximized()) return tClassFormProperties::kMaximized;
    return tClassFormProperties::kNormal;
}

void ApplyWindow(const tClassFormProperties& properties, QWidget& window) {
    // A stored width or height of zero or less counts as not given, and the window keeps its
    // present one.
    const QSize size(properties.Width > 0 ? properties.Width : window.width(),
                     properties.Height > 0 ? properties.Height : window.height());
    const QPoint place(properties.Left, properties.Top);
    // A widget that is not a window is placed relative to its parent, so the screen test does not
    // apply to it.
    if (!window.isWindow() || PositionOnSomeScreen(QRect(place, size))) window.move(place);
    window.resize(size);
    // Place and size are set before the state, so a maximized window has a normal geometry to
    // return to. Only these two flags are cleared; others, such as full screen, stay.
    Qt::WindowStates state = window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (properties.WindowState == tClassFormProperties::kMinimized) state |= Qt::WindowMinimized;
    if (properties.WindowState == tClassFormProperties::kMaximized) state |= Qt::WindowMaximized;
    window.setWindowState(state);
}

// Saves the window whenever the program hides it (a close, a dialog's end).
class FormGeometryKeeper : public QObject {
  public:
    explicit FormGeometryKeeper(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A spontaneous hide comes from the window system, for example on minimizing, and is not
        // saved. The store is looked up at each hide, so nothing is written if it is gone by then.
        if (watched == &window_ && event->type() == QEvent::Hide && !event->spontaneous()) {
            if (const tObjFormProperties* store = tObjFormProperties::Global()) {
                SaveForm(*store, window_, false);
            }
        }
        // False lets the window handle the hide as usual.
        return false;
    }

  private:
    QWidget& window_;
};

}  // namespace

void SetListViewAlign(QAbstractItemView& view, ListViewAlign align) {
    view.setProperty(kAlignProperty, static_cast<int>(align));
}

bool PositionOnSomeScreen(const QRect& frame) {
    // Only a strip along the top edge is tested, as that is where a window is grabbed: an 800 by
    // 600 frame gives a strip 800 by 20.
    const QRect top(frame.left(), frame.top(), frame.width(),
                    std::min(frame.height(), kReachableHeight));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(top);
        // One screen alone must show the strip's full height and 40 pixels of its width, or all of
        // the width if the window is narrower. A strip with 30 pixels on one screen and the rest
        // on none fails.
        if (!shown.isEmpty() && shown.width() >= std::min(kReachableWidth, top.width()) &&
            shown.height() >= top.height()) {
            return true;
        }
    }
    return false;
}

bool SaveForm(const tObjFormProperties& store, QWidget& window, bool skipListViews) {
    const std::string name = FromQString(window.objectName());
    if (name.empty()) return false;
    tClassFormProperties properties;
    properties.WindowState = StateOf(window);
    // A minimized or maximized window is stored with the geometry it would return to, provided Qt
    // knows one; otherwise its current place and size are used.
    const QRect normal =
        properties.WindowState != tClassFormProperties::kNormal && window.normalGeometry().isValid()
            ? window.normalGeometry()
            : QRect(window.pos(), window.size());
    properties.Left = normal.left();
    properties.Top = normal.top();
    properties.Height = normal.height();
    properties.Width = normal.width();
    if (!skipListViews) {
        std::vector<ListViewState> states;
        for (const FoundView& view : ListViews(window))
            states.push_back(view.State);
        properties.ListViews.CollectViews(states);
    }
    // The flag goes to the store as well, so it can tell list views that were not collected from a
    // window that has none.
    return store.Save(name, properties, skipListViews);
}

bool RestoreForm(const tObjFormProperties& store, QWidget& window) {
    const std::string name = FromQString(window.objectName());
    if (name.empty()) return false;
    tClassFormProperties properties;
    // When nothing could be loaded the window is left untouched, with its design geometry.
    if (!store.Load(name, properties)) return false;
    ApplyWindow(properties, window);
    ApplyListViews(properties, window);
    return true;
}

void RememberFormGeometry(QWidget& window) {
    const tObjFormProperties* store = tObjFormProperties::Global();
    if (store == nullptr) return;
    // Restoring comes before the keeper is installed, so a hide cannot save the design geometry
    // over the stored one first. The keeper is a child of the window and is destroyed with it.
    RestoreForm(*store, window);
    new FormGeometryKeeper(window);
}

}  // namespace kovra

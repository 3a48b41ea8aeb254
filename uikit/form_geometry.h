#pragma once

// Window geometry on Qt widgets: the walk over a window's widgets that the
// geometry store (foundation/form_properties.h) needs, and the convention of
// every window: RememberFormGeometry at the end of its constructor restores
// the stored geometry and saves it again whenever the window is closed or
// hidden, in one settings-file write.
//
// A window is known by its object name (a window without one is neither
// saved nor restored). Its list views are the QTreeViews and QTableViews
// under it, named by their object names; their owner path is the window's
// name followed by the names of the frames (tQvFrame) that hold them. A list
// view aligned to the top or the bottom of its parent (SetListViewAlign) has
// its height remembered too: in a vertical QSplitter it gets that share of
// the splitter, elsewhere it keeps that height.
//
// Geometry is in logical pixels. A stored position that would put the
// window's top edge off every screen is not applied (the window keeps the
// place its design gives it); the stored size still is.
//
// Thread rules: the UI thread.

#include <QRect>
#include <vector>

#include "foundation/form_properties.h"

class QAbstractItemView;
class QWidget;

namespace kovra {

enum class ListViewAlign { kNone, kTop, kBottom };
void SetListViewAlign(QAbstractItemView& view, ListViewAlign align);

// SaveForm and RestoreForm of the geometry store, on a window.
bool SaveForm(const tObjFormProperties& store, QWidget& window, bool skipListViews);
bool RestoreForm(const tObjFormProperties& store, QWidget& window);

// Restores now and saves at every close or hide, on the program's shared
// store (tObjFormProperties::Global()); does nothing without one.
void RememberFormGeometry(QWidget& window);

// Whether a window at that place shows some of its top edge on a screen.
bool PositionOnSomeScreen(const QRect& frame);

}  // namespace kovra

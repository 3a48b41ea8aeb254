#pragma once

// Apply: colours a window or frame from the current colour pattern. It walks
// the widgets under root and gives each the rule of its kind (see
// foundation/colour_rules.h), read from one environment of the pattern:
//
//   label QLabel · bevel QFrame line · list view QAbstractItemView (a
//   QTableView is a grid) · progress bar QProgressBar · edit QLineEdit,
//   QAbstractSpinBox · list-choice edit QComboBox · memo QTextEdit,
//   QPlainTextEdit · speed button QToolButton · choice button QCheckBox,
//   QRadioButton · push button QPushButton · page control QTabWidget ·
//   panel tQvPanel (any other container: the plain-panel rule).
//
// A widget may name its kind in the "kovraColourKind" property ("label",
// "bevel", "listView", "grid", "progressBar", "edit", "listChoiceEdit",
// "memo", "speedButton", "choiceButton", "pushButton", "gridButtonBar",
// "pageControl", "panel", "frame", "skip"). Frames (classes named "T…Frame",
// or kind "frame") and scroll areas are walked through without colours of
// their own; other windows under root are left alone. Buttons are taken as
// transparent (flat on their panel, the 2020 style) unless their
// "kovraTransparent" property is false; "kovraEstilo2020" false turns the
// 2020 style off for a control; "kovraButtonFace" true marks a memo painted
// on the button face, which keeps its colours.

#include "foundation/obj_padrao_cor.h"

class QWidget;

namespace kovra {

// patternId 0 or less (or unknown): the current pattern. restriction: only
// that widget and what lies inside it (null: all of root).
void ApplyPadraoCor(QWidget* root, bool panelsToo, int patternId, QWidget* restriction,
                    int environment, const tObjPadraoCor& holder = PadraoCor());

// The rule of one control's kind, with its context, from an environment.
void ApplyControlColours(QWidget* control, const tObjAmbienteCores& environment);
// The main window's menu bar (and its menus) by the menu colour map.
void ApplyMenuColours(QWidget* menuBar, const tObjAmbienteCores& environment);
// Background slot 1 and text slot 21, whatever the control.
void ApplyPlainPanelColours(QWidget* control, const tObjAmbienteCores& environment);

}  // namespace kovra

#pragma once

// What a screen reader says for a window's controls: every control a person
// can reach (buttons, edits, check boxes, choice lists, lists and tables) has
// a name, read through the accessibility interface the way an assistive tool
// reads it (its accessible name, its caption without the "&" mark, or the
// text of the label whose buddy it is).
//
// Thread rules: the UI thread.

#include <QStringList>

class QWidget;

namespace kovra {

// The visible, reachable controls under window (the window's own dialogs
// excluded) that have no name, each as "window: object name (class)".
QStringList NamelessControls(QWidget& window);

// The name of a caption for screen readers: the "&" accelerator marks
// dropped, a doubled "&&" kept as one "&".
QString AccessibleCaption(const QString& caption);

}  // namespace kovra

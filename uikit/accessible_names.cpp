/*
 * Finds the controls of a window that a screen reader could not announce properly.
 * NamelessControls walks the descendants, keeps those that IsControl and Reachable accept, and
 * asks Qt's accessibility interface for each name. AccessibleCaption is the helper for turning a
 * button or menu caption into such a name.
 */
#include "uikit/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace kovra {

namespace {

// The kinds of control a person operates; a label, a frame or a scroll bar
// is not one of them.
bool IsControl(const QWidget& widget) {
    // This test comes first, so even a button is passed over when it takes no focus, as the
    // calculator's keys do.
    if (widget.focusPolicy() == Qt::NoFocus) return false;
    if (qobject_cast<const QAbstractButton*>(&widget) != nullptr) return true;
    if (qobject_cast<const QLineEdit*>(&widget) != nullptr) {
        // The edit inside a choice list or a spin box is named by its owner.
        return qobject_cast<const QComboBox*>(widget.parentWidget()) == nullptr &&
               qobject_cast<const QAbstractSpinBox*>(widget.parentWidget()) == nullptr;
    }
    return qobject_cast<const QPlainTextEdit*>(&widget) != nullptr ||
           qobject_cast<const QTextEdit*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(&widget) != nullptr;
}

// isVisibleTo ignores whether the window itself is shown, so a window can be checked before it is
// opened.
bool Reachable(const QWidget& widget, const QWidget& window) {
    return widget.isVisibleTo(&window) && widget.isEnabled();
}

}  // namespace

QStringList NamelessControls(QWidget& window) {
    QStringList nameless;
    const QString windowName =
        window.objectName().isEmpty() ? window.metaObject()->className() : window.objectName();
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // findChildren also descends into child dialogs; their widgets report another window() and
        // are dropped here.
        if (widget->window() != &window || !IsControl(*widget) || !Reachable(*widget, window))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        const QString name =
            accessible != nullptr ? accessible->text(QAccessible::Name).trimmed() : QString();
        // A name that still holds "&" is reported like an empty one, with the name quoted at the
        // end of the entry.
        if (name.isEmpty() || name.contains(QLatin1Char('&'))) {
            nameless << QStringLiteral("%1: %2 (%3)%4")
                            .arg(windowName, widget->objectName(),
                                 widget->metaObject()->className(),
                                 name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
        }
    }
    return nameless;
}

QString AccessibleCaption(const QString& caption) {
    QString name;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            // The increment consumes the second "&" of a pair: "A && &B" becomes "A & B". A lone
            // "&" at the end is dropped.
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) name += caption[++i];
            continue;
        }
        name += caption[i];
    }
    return name;
}

}  // namespace kovra

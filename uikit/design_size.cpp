/*
 * Converts 96 dpi design pixels to screen pixels, growing or shrinking with the logical dpi: 10
 * gives 15 at 144 dpi and 8 at 72.
 */
#include "uikit/design_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kovra {

int DesignPx(const QWidget* widget, int designPixels) {
    double dpi = 96;
    if (widget != nullptr) {
        dpi = widget->logicalDpiY();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpi = screen->logicalDotsPerInchY();
    }
    if (dpi <= 0) dpi = 96;
    return static_cast<int>(std::lround(designPixels * dpi / 96.0));
}

}  // namespace kovra

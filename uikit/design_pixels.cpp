/*
 * Scales 96 dpi design pixels by the logical dpi of a widget or the primary screen and rounds to
 * whole pixels, assuming 96 dpi when there is no screen.
 */
#include "uikit/design_pixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kovra {

namespace {

double LogicalDpi(const QWidget* widget) {
    if (widget) return widget->logicalDpiY();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96.0;
}

}  // namespace

int DesignPixels(int designPixels, const QWidget* widget) {
    // The floor of 96 means sizes only grow: 16 becomes 20 at 120 dpi and stays 16 at 72.
    const double dpi = std::max(96.0, LogicalDpi(widget));
    return static_cast<int>(std::lround(designPixels * dpi / 96.0));
}

QSize DesignSize(int width, int height, const QWidget* widget) {
    return QSize(DesignPixels(width, widget), DesignPixels(height, widget));
}

void ResizeToDesign(QWidget& window, int width, int height) {
    window.resize(DesignSize(width, height, &window).expandedTo(window.sizeHint()));
}

}  // namespace kovra

#include "uikit/design_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kovra {

namespace {

constexpr double kDesignDpi = 96.0;

double LogicalDpi(const QWidget* widget) {
    const QScreen* screen = widget != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return kDesignDpi;
    const double dpi = screen->logicalDotsPerInch();
    return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int DesignPixels(int designPixels, const QWidget* widget) {
    return static_cast<int>(std::lround(designPixels * LogicalDpi(widget) / kDesignDpi));
}

QSize DesignSize(int designWidth, int designHeight, const QWidget* widget) {
    return QSize(DesignPixels(designWidth, widget), DesignPixels(designHeight, widget));
}

}  // namespace kovra

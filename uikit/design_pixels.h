#pragma once

// Sizes given at design time are pixels at 96 dpi. On screen they are scaled
// with the logical dpi of the widget's screen (a user's larger text setting),
// while the device pixel ratio of high-dpi screens is applied by Qt itself.

#include <QSize>

class QWidget;

namespace kovra {

// widget may be null: the primary screen's logical dpi is used.
int DesignPixels(int designPixels, const QWidget* widget = nullptr);
QSize DesignSize(int width, int height, const QWidget* widget = nullptr);

}  // namespace kovra

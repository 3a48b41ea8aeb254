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

// Gives a window its design size, or its size hint where that is larger: the
// same logical size on any screen and at any scale (a window left to its size
// hint alone is cut down to two thirds of a small screen).
void ResizeToDesign(QWidget& window, int width, int height);

}  // namespace kovra

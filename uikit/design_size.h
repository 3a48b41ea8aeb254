#pragma once

// Sizes in the windows' descriptions are design sizes at 96 dpi: they are
// scaled with the screen's logical dpi, so that texts set in the system's
// font still fit where the screen's fonts are larger. (Qt's own scaling of
// logical pixels to device pixels, 2x and the like, comes on top.)

#include <QSize>

class QWidget;

namespace kovra {

// The logical pixels of a design size on the widget's screen (the primary
// screen without a widget).
int DesignPixels(int designPixels, const QWidget* widget = nullptr);
QSize DesignSize(int designWidth, int designHeight, const QWidget* widget = nullptr);

}  // namespace kovra

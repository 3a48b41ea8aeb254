#pragma once
// Sizes of the windows are design sizes at 96 dpi; on screen they grow with the
// screen's logical dpi, so nothing is cut off at 2x scaling.

class QWidget;

namespace kovra {

// designPixels scaled by the widget's logical dpi over 96 (the primary
// screen's when the widget is not shown yet).
int DesignPx(const QWidget* widget, int designPixels);

}  // namespace kovra

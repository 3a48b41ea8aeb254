#pragma once

// Writes one screenshot: the widget rendered offscreen into DIR/NAME.png,
// shown first (and laid out) when it is not on screen yet. Prints the file
// written, or why it was not, and answers whether it was written.

#include <QString>

class QWidget;

namespace kovra::screenshots {

bool SaveShot(QWidget& widget, const QString& dir, const QString& name);

}  // namespace kovra::screenshots

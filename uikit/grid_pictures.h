#pragma once
// Where the list grid takes its pictures (header keys, check boxes, row
// pictures, the button bar): the kit's pictures (PictureByName), unless a
// source was set in their place (tests record the names asked for). A name
// without a picture answers a null pixmap: a check box then shows as the
// view's own check mark.

#include <QColor>
#include <QPixmap>
#include <functional>
#include <string_view>

namespace kovra {

using GradePictureSource =
    std::function<QPixmap(std::string_view name, int size, const QColor& tint)>;

// An empty source puts the kit's pictures back.
void SetGradePictureSource(GradePictureSource source);
// A null pixmap when the name has no picture.
QPixmap GradePicture(std::string_view name, int size, const QColor& tint = QColor());

}  // namespace kovra

#pragma once
// Where the list grid takes its pictures (header keys, check boxes, row
// pictures, the button bar): a source that the program sets once at start,
// answering a picture by name at a size with pure blue tinted to a colour.
// Until one is set the grid shows no pictures: check boxes then show as
// the view's own check marks.

#include <QColor>
#include <QPixmap>
#include <functional>
#include <string_view>

namespace kovra {

using GradePictureSource =
    std::function<QPixmap(std::string_view name, int size, const QColor& tint)>;

void SetGradePictureSource(GradePictureSource source);
bool HasGradePictureSource();
// An empty pixmap when there is no source or the name has no picture.
QPixmap GradePicture(std::string_view name, int size, const QColor& tint = QColor());

}  // namespace kovra

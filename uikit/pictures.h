#pragma once

// The program's pictures by name ("BLUE_…", "EMOJI_…", "GVT…", "MR_…"), from
// the PNG files the build renders into the library's resources. They are
// drawn pure blue and tinted here: pure blue is replaced by the tint before
// any scaling, on non-premultiplied pixels, comparing colour only and keeping
// alpha, so faded pictures stay faded.
//
// GUI thread only (pictures are cached in QPixmapCache).

#include <QColor>
#include <QPixmap>
#include <string_view>
#include <vector>

#include "uikit/picture_manifest.h"

namespace kovra {

// A picture of size x size logical pixels; on high-dpi screens it carries
// the double-size render and its device pixel ratio. An invalid tint leaves
// it blue where pure blue reads on the current pattern's panels, else takes
// the nearest colour that does. A name without a picture answers a null QPixmap.
QPixmap PictureByName(std::string_view name, int size, const QColor& tint = QColor());

// The same picture as an image at exactly pixels x pixels, before any
// device pixel ratio: what PictureByName scales from.
QImage PictureImage(std::string_view name, int pixels, const QColor& tint = QColor());

// The manifest compiled into the library.
const std::vector<PictureEntry>& PictureManifest();

// Pure blue pixels of an image take the colour of tint, keeping their alpha.
QImage TintPureBlue(QImage image, const QColor& tint);

}  // namespace kovra

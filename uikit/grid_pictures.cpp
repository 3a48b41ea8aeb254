/*
 * Looks up grid pictures by name through one replaceable, shared source; an empty name skips the
 * lookup, and an unset source falls back to PictureByName.
 */
#include "uikit/grid_pictures.h"

#include <utility>

#include "uikit/pictures.h"

namespace kovra {
namespace {

GradePictureSource& Source() {
    static GradePictureSource source;
    return source;
}

}  // namespace

void SetGradePictureSource(GradePictureSource source) {
    Source() = std::move(source);
}

QPixmap GradePicture(std::string_view name, int size, const QColor& tint) {
    if (name.empty()) return QPixmap();
    return Source() ? Source()(name, size, tint) : PictureByName(name, size, tint);
}

}  // namespace kovra

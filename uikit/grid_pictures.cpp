#include "uikit/grid_pictures.h"

#include <utility>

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

bool HasGradePictureSource() {
    return static_cast<bool>(Source());
}

QPixmap GradePicture(std::string_view name, int size, const QColor& tint) {
    if (!Source() || name.empty()) return QPixmap();
    return Source()(name, size, tint);
}

}  // namespace kovra

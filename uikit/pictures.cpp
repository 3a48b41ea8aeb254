/*
 * Finds a picture's manifest entry, picks the best render from the resources, tints it, scales it
 * and caches the pixmap. PictureByName works out the tint and the device pixels, then leaves the
 * image work to PictureImage. The manifest and its name index are built once, on first use, and
 * stay unchanged until the program ends.
 */
#include "uikit/pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmapCache>
#include <cmath>
#include <map>
#include <string>

#include "foundation/contrast.h"
#include "foundation/obj_padrao_cor.h"
#include "uikit/colour_mapping.h"

namespace kovra {

namespace {

// The pointers lead into PictureManifest's static vector, so that vector must never change after
// this. The transparent comparison allows lookup by string_view without a copy. If a name occurs
// twice, emplace keeps the first entry.
const std::map<std::string, const PictureEntry*, std::less<>>& EntriesByName() {
    static const std::map<std::string, const PictureEntry*, std::less<>> byName = [] {
        std::map<std::string, const PictureEntry*, std::less<>> map;
        for (const PictureEntry& entry : PictureManifest())
            map.emplace(entry.Name, &entry);
        return map;
    }();
    return byName;
}

struct Render {
    int pixels = 0;
    std::string file;
};

// The render to scale from: the smallest at least as large as wanted, else
// the largest.
Render BestRender(const PictureEntry& entry, int pixels) {
    // Sizes 16 and 32 offer 16, 32 (16 doubled), 32 and 64 pixels. Asked for 24, the doubled 16
    // wins, as the strict comparison keeps the first of two equals; asked for 100, none is enough
    // and 64 is returned.
    Render best;
    Render largest;
    for (int size : entry.Sizes) {
        for (bool doubleSize : {false, true}) {
            const Render render{doubleSize ? size * 2 : size,
                                PictureFileName(entry.Name, size, doubleSize)};
            if (render.pixels > largest.pixels) largest = render;
            if (render.pixels >= pixels && (best.pixels == 0 || render.pixels < best.pixels))
                best = render;
        }
    }
    return best.pixels ? best : largest;
}

// A picture asked for without a tint stays pure blue where that reads on the
// current pattern's panels, and is lightened or darkened just enough where it
// does not (pure blue on a dark pattern).
QColor UntintedColour() {
    constexpr ColourValue kPureBlue = ColourValue::Rgb(0x0000FF);
    const ColourValue shown =
        ReadableOn(kPureBlue, PadraoCor().Environment(0).Read(cor::Background), kPictureContrast);
    // An invalid colour means "no tint", which TintPureBlue answers by returning the image
    // untouched.
    return shown == kPureBlue ? QColor() : ToQColor(shown);
}

double ScreenPixelRatio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

}  // namespace

const std::vector<PictureEntry>& PictureManifest() {
    static const std::vector<PictureEntry> entries = [] {
        QFile file(QStringLiteral(":/pictures/manifest.txt"));
        // A manifest that can't be opened or parsed gives an empty list, so lookups by name then
        // answer null pictures instead of throwing.
        if (!file.open(QIODevice::ReadOnly)) return std::vector<PictureEntry>();
        const QByteArray text = file.readAll();
        try {
            return ParsePictureManifest(
                std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        } catch (const std::exception&) {
            return std::vector<PictureEntry>();  // the picture tests catch a bad manifest
        }
    }();
    return entries;
}

QImage TintPureBlue(QImage image, const QColor& tint) {
    if (!tint.isValid() || image.isNull()) return image;
    // Non-premultiplied pixels are needed for the comparison below: premultiplied,
    // half-transparent blue would be stored as about 0x000080 and be missed.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb colour = tint.rgb() & 0x00FFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFF) == 0x0000FF && qAlpha(line[x]) != 0)
                line[x] = (line[x] & 0xFF000000) | colour;
        }
    }
    return image;
}

QImage PictureImage(std::string_view name, int pixels, const QColor& tint) {
    const auto& byName = EntriesByName();
    const auto found = byName.find(name);
    if (found == byName.end() || pixels < 1) return QImage();
    const PictureEntry& entry = *found->second;
    const Render render = BestRender(entry, pixels);
    QImage image(QStringLiteral(":/pictures/") + QString::fromStdString(render.file));
    if (image.isNull()) return image;
    image.setDevicePixelRatio(1);  // the reader takes 2 from an "@2x" file name
    // Tinting precedes scaling because smooth scaling may blend edge pixels into colours that no
    // longer equal pure blue.
    if (entry.Tinted()) image = TintPureBlue(std::move(image), tint);
    if (image.width() != pixels)
        image = image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QPixmap PictureByName(std::string_view name, int size, const QColor& asked) {
    if (size < 1) return QPixmap();
    const QColor tint = asked.isValid() ? asked : UntintedColour();
    const double ratio = ScreenPixelRatio();
    // The resolved tint is part of the key, so a change of pattern that alters it doesn't bring
    // back a pixmap in the old colour. The screen ratio keeps renders for different densities
    // apart.
    const QString key =
        QStringLiteral("kovra:%1:%2:%3:%4")
            .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
            .arg(size)
            .arg(tint.isValid() ? tint.name(QColor::HexArgb) : QStringLiteral("-"))
            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    const int pixels = static_cast<int>(std::lround(size * ratio));
    const QImage image = PictureImage(name, pixels, tint);
    if (image.isNull()) return QPixmap();
    pixmap = QPixmap::fromImage(image);
    // The ratio is recomputed from the rounded pixels: size 15 at 1.25 gives 19 pixels, and 19 /
    // 15 keeps the logical size at exactly 15.
    pixmap.setDevicePixelRatio(static_cast<qreal>(pixels) / size);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

}  // namespace kovra

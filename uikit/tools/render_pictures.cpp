// Build step: renders every picture of the manifest into PNG files, from the
// icon fonts of the build machine and from our own drawings. Tinted pictures
// come out with every visible pixel exactly #0000FF and the coverage in
// alpha, so that the run-time tint can find them.
//
//   kovra_render_pictures MANIFEST DRAWINGS_DIR OUT_DIR FA.ttf MI.ttf SY.ttf
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSvgRenderer>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "uikit/picture_manifest.h"

namespace {

using kovra::PictureEntry;

// Part of the box a glyph's em takes, by font.
double GlyphScale(const std::string& source) {
    if (source == "FA") return 0.875;
    if (source == "SY") return 1.0625;
    return 1.0;
}

// The coverage (alpha) of an image as pure blue, scaled by alpha percent.
QImage PureBlue(const QImage& coverage, int alphaPercent) {
    const QImage source = coverage.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = (qAlpha(in[x]) * alphaPercent + 50) / 100;
            line[x] = alpha == 0 ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 255, alpha);
        }
    }
    return out;
}

QImage Transparent(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage RenderGlyph(const QRawFont& font, const PictureEntry& entry, int size) {
    const char32_t codePoint = entry.CodePoint();
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    if (glyphs.isEmpty() || glyphs.first() == 0)
        throw std::runtime_error("no glyph U+" + entry.Glyph + " for " + entry.Name);
    QRawFont scaled(font);
    scaled.setPixelSize(size * GlyphScale(entry.Source));
    const QPainterPath path = scaled.pathForGlyph(glyphs.first());
    const QRectF bounds = path.boundingRect();
    QImage image = Transparent(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size / 2.0 - bounds.center().x(), size / 2.0 - bounds.center().y());
    painter.fillPath(path, Qt::black);
    painter.end();
    return PureBlue(image, entry.Alpha);
}

QImage RenderDrawing(const QString& file, const PictureEntry& entry, int size) {
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) throw std::runtime_error("cannot read drawing " + file.toStdString());
    QImage image = Transparent(size);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!entry.Tinted()) return image.convertToFormat(QImage::Format_ARGB32);
    return PureBlue(image, entry.Alpha);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

int Run(const QStringList& args) {
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: kovra_render_pictures MANIFEST DRAWINGS OUT FA MI SY\n");
        return 2;
    }
    const QByteArray manifest = ReadFile(args[1]);
    const QDir drawings(args[2]);
    const QDir out(args[3]);
    std::map<std::string, QRawFont> fonts;
    const char* sources[] = {"FA", "MI", "SY"};
    for (int i = 0; i < 3; ++i) {
        QRawFont font(args[4 + i], 32);
        if (!font.isValid())
            throw std::runtime_error("cannot load font " + args[4 + i].toStdString());
        fonts[sources[i]] = font;
    }
    if (!out.mkpath(".")) throw std::runtime_error("cannot create the output folder");
    const auto entries = kovra::ParsePictureManifest(
        std::string_view(manifest.constData(), static_cast<std::size_t>(manifest.size())));
    for (const PictureEntry& entry : entries) {
        for (int size : entry.Sizes) {
            for (bool doubleSize : {false, true}) {
                const int pixels = doubleSize ? size * 2 : size;
                const QImage image =
                    entry.FromFont()
                        ? RenderGlyph(fonts.at(entry.Source), entry, pixels)
                        : RenderDrawing(drawings.filePath(QString::fromStdString(entry.Glyph)),
                                        entry, pixels);
                const QString file = out.filePath(
                    QString::fromStdString(kovra::PictureFileName(entry.Name, size, doubleSize)));
                if (!image.save(file, "PNG"))
                    throw std::runtime_error("cannot write " + file.toStdString());
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        return Run(application.arguments());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kovra_render_pictures: %s\n", error.what());
        return 1;
    }
}

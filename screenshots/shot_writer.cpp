/*
 * Shows, lays out and grabs a widget, then reports the result on stdout or stderr.
 */
#include "screenshots/shot_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace kovra::screenshots {

bool SaveShot(QWidget& widget, const QString& dir, const QString& name) {
    if (!widget.isVisible()) widget.show();
    // Lets pending layout and paint events run first, so the grab shows the finished widget.
    QCoreApplication::processEvents();
    const QString file = QDir(dir).filePath(name + ".png");
    if (!widget.grab().save(file, "PNG")) {
        std::fprintf(stderr, "kovra-screenshots: %s could not be written\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

}  // namespace kovra::screenshots

#include "messaging/ui/icon_badge.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "uikit/pictures.h"

namespace kovra {

namespace {

constexpr int kMargin = 2;
constexpr int kMaximumWidth = 24;
const QColor kBadgeText(254, 255, 255);
const QColor kBadgeBack(255, 0, 0);
// The desktop entry the packages install.
constexpr const char* kLauncherEntry = "application://kovra.desktop";

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {32, 48, 256}) {
        const QPixmap picture = PictureByName("KOVRA_ICONE", size);
        if (!picture.isNull()) icon.addPixmap(picture);
    }
    return icon;
}

QPixmap BadgePicture(const QPixmap& base, int32_t total) {
    if (total <= 0 || base.isNull()) return base;
    QPixmap picture = base;
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPointSize(9);
    font.setBold(true);
    painter.setFont(font);
    const QString text = QString::number(total);
    const QFontMetrics metrics(font);
    const double ratio = picture.devicePixelRatio();
    const int width = std::min(metrics.horizontalAdvance(text) + 2 * kMargin, kMaximumWidth);
    const int height = metrics.height() + 2 * kMargin;
    const int right = static_cast<int>(picture.width() / ratio);
    const int bottom = static_cast<int>(picture.height() / ratio);
    const QRect box(right - width, bottom - height, width, height);
    painter.fillRect(box, kBadgeBack);
    painter.setPen(kBadgeText);
    painter.drawText(box, Qt::AlignCenter, text);
    return picture;
}

QIcon BadgeIcon(int32_t total) {
    const QIcon own = ProgramIcon();
    if (total <= 0) return own;
    QIcon icon;
    for (int size : {32, 48, 256}) {
        const QPixmap picture = PictureByName("KOVRA_ICONE", size);
        if (!picture.isNull()) icon.addPixmap(BadgePicture(picture, total));
    }
    return icon;
}

void ShowLauncherCount(int32_t total) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage update = QDBusMessage::createSignal("/org/kovra/launcherentry",
                                                     "com.canonical.Unity.LauncherEntry", "Update");
    update << QString(kLauncherEntry)
           << QVariantMap{{"count", QVariant::fromValue<qint64>(std::max(total, 0))},
                          {"count-visible", total > 0}};
    bus.send(update);
}

void ApplyBadge(QWidget* window, int32_t total) {
    const QIcon icon = BadgeIcon(total);
    if (window != nullptr) window->setWindowIcon(icon);
    QApplication::setWindowIcon(icon);
    ShowLauncherCount(total);
}

}  // namespace kovra

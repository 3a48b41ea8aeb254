/*
 * Paints a push button whose caption and picture each fill one half of its height, with the frame
 * still drawn by the current style.
 */
#include "messaging/ui/page_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kovra {

PageButton::PageButton(Picture picture, QWidget* parent) : QPushButton(parent), picture_(picture) {}

// The button's frame as the style draws it, then caption and picture in
// halves of its face.
void PageButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The option arrives with the button's own caption and icon; left in, the style would draw
    // them a second time, side by side.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect face = rect().adjusted(1, 3, -1, -3);
    const QRect upper(face.left(), face.top(), face.width(), face.height() / 2);
    // Takes the remainder, so an odd height loses no line: a face of 55 gives 27 and 28.
    const QRect lower(face.left(), upper.bottom() + 1, face.width(),
                      face.height() - upper.height());
    const QRect captionArea = picture_ == Picture::kBelow ? upper : lower;
    const QRect pictureArea = picture_ == Picture::kBelow ? lower : upper;
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(captionArea, Qt::AlignCenter, text());
    icon().paint(&painter, pictureArea, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace kovra

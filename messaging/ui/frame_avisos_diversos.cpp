#include "messaging/ui/frame_avisos_diversos.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

TFrameAvisosDiversos::TFrameAvisosDiversos(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName("warningPicture");
    picture_->setPixmap(PictureByName("BLUE_ADVERTENCIA", 64));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setAccessibleDescription("Advert\xC3\xAAncia");
    text_ = new QLabel(this);
    text_->setObjectName("warningText");
    text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text_->setWordWrap(true);
    QFont bold = text_->font();
    bold.setBold(true);
    text_->setFont(bold);
    layout->addWidget(picture_);
    layout->addWidget(text_, 1);
    layout->setContentsMargins(6, 6, 6, 6);
}

void TFrameAvisosDiversos::SetText(std::string_view cp1252) {
    text_->setText(ToQString(cp1252));
}

QString TFrameAvisosDiversos::Text() const {
    return text_->text();
}

int TFrameAvisosDiversos::VerticalMargin(int height) {
    return height >= 190 ? height / 4 : 6;
}

void TFrameAvisosDiversos::resizeEvent(QResizeEvent* event) {
    const int margin = VerticalMargin(event->size().height());
    layout()->setContentsMargins(6, margin, 6, margin);
    QWidget::resizeEvent(event);
}

}  // namespace kovra

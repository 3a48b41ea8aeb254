/*
 * Builds captioned icon buttons and the row of two that closes a dialog, with the second function
 * relying on the first. The parent owns the buttons.
 */
#include "uikit/picture_button.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

QPushButton* PictureButton(const char* name, const char* caption, const char* picture,
                           QWidget* parent, int size) {
    auto* button = new QPushButton(ToQString(caption), parent);
    button->setObjectName(name);
    button->setIcon(PictureByName(picture, size));
    return button;
}

QHBoxLayout* OkCancelRow(QDialog* dialog, const char* cancelName) {
    QPushButton* ok = PictureButton("ok", "&Ok", "BLUE_CHECKED", dialog);
    QPushButton* cancel = PictureButton(cancelName, "&Cancelar", "BLUE_X", dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row has no parent yet, so the caller must add it to a layout of the dialog. The leading
    // stretch takes the spare width and pushes both buttons right.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace kovra

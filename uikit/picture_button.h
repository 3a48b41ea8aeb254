#pragma once
// Push buttons with a picture beside their caption, as the windows' button
// bars show them, and the "&Ok" / "&Cancelar" pair that ends a dialog.

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace kovra {

// caption is the system's text (cp1252); picture a name of the picture set.
QPushButton* PictureButton(const char* name, const char* caption, const char* picture,
                           QWidget* parent, int size = 16);

// "&Ok" ("ok", BLUE_CHECKED) and "&Cancelar" (cancelName, BLUE_X) at the
// right of a row, tied to the dialog's accept and reject.
QHBoxLayout* OkCancelRow(QDialog* dialog, const char* cancelName);

}  // namespace kovra

#pragma once
// A page button of the conversation window's right column: its caption (the
// number of a message) and its picture stacked, the picture below or above
// the caption, so both fit the narrow column.

#include <QPushButton>

namespace kovra {

class PageButton : public QPushButton {
    Q_OBJECT

  public:
    enum class Picture { kBelow, kAbove };

    PageButton(Picture picture, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Picture picture_;
};

}  // namespace kovra

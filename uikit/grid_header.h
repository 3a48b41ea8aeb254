#pragma once
// The list grid's column header. In the default style it is the platform's
// header; in the 2020 style it is flat: the header colour, the header font's
// colour, dividers of their own colour and width, and the key pictures left
// of the captions. OnHeaderColumnDraw may change the brush and the font of a
// cell before it is drawn.

#include <QHeaderView>
#include <cstdint>
#include <functional>

#include "uikit/grid_look.h"

namespace kovra {

class tGradeHeader : public QHeaderView {
    Q_OBJECT

  public:
    explicit tGradeHeader(QWidget* parent = nullptr);

    void SetLook(const tGradeLook* look) { look_ = look; }
    // Column tag of a section, for the drawing hook.
    std::function<int32_t(int section)> TagOfSection;
    std::function<void(int32_t tag, QColor& brush, QFont& font)> OnHeaderColumnDraw;
    // Whether the owner has a drawing hook (the platform's header is drawn otherwise).
    std::function<bool()> HasHeaderHook;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    void PaintFlat(QPainter* painter, const QRect& rect, int logicalIndex) const;
    bool Patterned() const;

    const tGradeLook* look_ = nullptr;
};

}  // namespace kovra

/*
 * Draws a panel's edge and inner bevel on top of a plain QFrame. The setters store their value and
 * ask for a repaint; those that change how many lines are drawn also go through UpdateMargins, so
 * that child layouts stay clear of the lines.
 */
#include "uikit/qv_panel.h"

#include <QPainter>

namespace kovra {

tQvPanel::tQvPanel(tQvPanelEstilo2020 style, QWidget* parent) : QFrame(parent), style_(style) {
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
}

void tQvPanel::SetEdge(tQvPanelEdge edge) {
    edge_ = edge;
    UpdateMargins();
    update();
}

void tQvPanel::SetInnerBevel(bool raised) {
    innerBevel_ = raised;
    UpdateMargins();
    update();
}

void tQvPanel::SetEdgeColors(const QColor& edge, const QColor& shadow) {
    edgeColor_ = edge;
    edgeColorShadow_ = shadow;
    update();
}

void tQvPanel::UpdateMargins() {
    // Each line drawn takes one pixel: an edge with a bevel gives margins of 2, either alone gives
    // 1. Keep this in step with paintEvent.
    const int width = (edge_ == qvpnEdgeNo ? 0 : 1) + (innerBevel_ ? 1 : 0);
    setContentsMargins(width, width, width, width);
}

void tQvPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's size, so a panel 100
    // wide needs a box of 99.
    QRect box = rect().adjusted(0, 0, -1, -1);
    const QColor light = edgeColor_.isValid() ? edgeColor_ : palette().color(QPalette::Mid);
    // Without a shadow colour of its own, the panel edge is drawn in one colour all round.
    const QColor dark = edgeColorShadow_.isValid() ? edgeColorShadow_ : light;
    if (edge_ == qvpnEdgeSolid) {
        painter.setPen(light);
        painter.drawRect(box);
        box.adjust(1, 1, -1, -1);
    } else if (edge_ == qvpnEdgePanel) {
        painter.setPen(light);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(dark);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        box.adjust(1, 1, -1, -1);
    }
    // An edge drawn above has already moved the box inwards by one; without an edge the bevel
    // takes the outermost line.
    if (innerBevel_) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    }
}

}  // namespace kovra

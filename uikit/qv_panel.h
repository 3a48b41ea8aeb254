#pragma once

// tQvPanel: the kit's panel. Its 2020 style (normal, buttons, input, frame,
// highlight) tells the colour patterns which slots it and the controls on it
// take; its edge kind is drawn here in the edge colours the pattern gives.

#include <QColor>
#include <QFrame>

#include "foundation/panel_style.h"

namespace kovra {

class tQvPanel : public QFrame {
    Q_OBJECT

  public:
    explicit tQvPanel(tQvPanelEstilo2020 style = qvpnEst20Normal, QWidget* parent = nullptr);

    tQvPanelEstilo2020 Estilo2020() const { return style_; }
    void SetEstilo2020(tQvPanelEstilo2020 style) { style_ = style; }
    tQvPanelEdge Edge() const { return edge_; }
    void SetEdge(tQvPanelEdge edge);
    // A raised line just inside the edge.
    void SetInnerBevel(bool raised);

    // Invalid colours draw with the palette's own.
    QColor EdgeColor() const { return edgeColor_; }
    QColor EdgeColorShadow() const { return edgeColorShadow_; }
    void SetEdgeColors(const QColor& edge, const QColor& shadow);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void UpdateMargins();

    tQvPanelEstilo2020 style_;
    tQvPanelEdge edge_ = qvpnEdgeNo;
    bool innerBevel_ = false;
    QColor edgeColor_;
    QColor edgeColorShadow_;
};

}  // namespace kovra

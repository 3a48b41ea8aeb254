#pragma once

// The 2020 styles and edge kinds of a panel (tQvPanel). The style of the
// panel a control sits on decides which colour slots the control takes.

namespace kovra {

enum tQvPanelEstilo2020 {
    qvpnEst20Normal = 0,
    qvpnEst20Buttons = 1,
    qvpnEst20Input = 2,
    qvpnEst20Frame = 3,
    qvpnEst20Destaque = 4,  // highlight
};

enum tQvPanelEdge {
    qvpnEdgeNo = 0,
    qvpnEdgeSolid = 1,
    qvpnEdgePanel = 2,
};

}  // namespace kovra

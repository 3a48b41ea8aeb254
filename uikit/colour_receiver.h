#pragma once

// A widget that paints itself from colour properties of its own (the list
// grid, its button bar) takes its pattern colours through this interface
// instead of a palette: Apply hands it the colours of its kind's rule, and
// the widget maps them onto its own properties. Colours left at none mean
// "keep your own default".
//
//   class TGradeVirtual : public QTableView, public ColourReceiver { ... };

#include "foundation/colour_rules.h"
#include "uikit/colour_mapping.h"

namespace kovra {

class ColourReceiver {
  public:
    virtual ~ColourReceiver() = default;
    virtual void TakeColours(ColourKind kind, const ControlColours& colours) = 0;
};

}  // namespace kovra

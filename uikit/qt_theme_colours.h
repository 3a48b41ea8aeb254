#pragma once

// The platform's theme colours, read from the application's palette, for the
// colour patterns' theme slots.

#include <QPalette>

#include "foundation/theme_colours.h"

namespace kovra {

class QtPaletteThemeColours : public ThemeColourSource {
  public:
    uint32_t ThemeRgb(ThemeColour role) const override;
};

// Installs one QtPaletteThemeColours as the process's source (once).
void InstallQtThemeColours();

}  // namespace kovra

#pragma once

// Where theme colours come from. The windows install a source that reads the
// platform's palette (uikit/); tests fill one by hand. Until one is
// installed, the classic light desktop colours answer.
//
// Set once at start (or by a test) on the user-interface thread.

#include <cstdint>
#include <optional>

#include "foundation/colour_value.h"

namespace kovra {

class ThemeColourSource {
  public:
    virtual ~ThemeColourSource() = default;
    // #RRGGBB of the role.
    virtual uint32_t ThemeRgb(ThemeColour role) const = 0;
};

// nullptr restores the built-in colours. The source must outlive its use.
void SetThemeColourSource(const ThemeColourSource* source);
const ThemeColourSource& CurrentThemeColours();

// #RRGGBB of a colour value, theme colours through the source; none for none.
std::optional<uint32_t> ResolveRgb(ColourValue value, const ThemeColourSource& source);
inline std::optional<uint32_t> ResolveRgb(ColourValue value) {
    return ResolveRgb(value, CurrentThemeColours());
}

}  // namespace kovra

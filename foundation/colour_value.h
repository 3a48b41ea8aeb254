#pragma once

// A colour as the colour patterns hold it: a 32-bit value that is an RGB
// colour (red in the lowest byte), a theme colour of the platform (named by
// its role), or none (0x1FFFFFFF: unset in a slot; "use your own default"
// when given to a control).

#include <cstdint>

namespace kovra {

// Theme colours by role; the values are the classic system colour indexes.
enum class ThemeColour : uint8_t {
    Window = 5,
    WindowFrame = 6,
    WindowText = 8,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    GrayText = 17,
    Light3D = 22,
    HotLight = 26,
    GradientActiveCaption = 27,
    MenuHighlight = 29,
};

class ColourValue {
  public:
    static constexpr uint32_t kNoneRaw = 0x1FFFFFFF;
    static constexpr uint32_t kThemeFlag = 0xFF000000;

    constexpr ColourValue() = default;
    static constexpr ColourValue None() { return ColourValue(); }
    // From #RRGGBB as written by people.
    static constexpr ColourValue Rgb(uint32_t rrggbb) {
        return FromRaw(((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF));
    }
    static constexpr ColourValue Theme(ThemeColour role) {
        return FromRaw(kThemeFlag | static_cast<uint32_t>(role));
    }
    static constexpr ColourValue FromRaw(uint32_t raw) {
        ColourValue value;
        value.raw_ = raw;
        return value;
    }

    constexpr uint32_t Raw() const { return raw_; }
    constexpr bool IsNone() const { return raw_ == kNoneRaw; }
    constexpr bool IsTheme() const { return (raw_ & kThemeFlag) == kThemeFlag; }
    constexpr bool IsRgb() const { return !IsNone() && !IsTheme(); }
    constexpr ThemeColour ThemeRole() const { return static_cast<ThemeColour>(raw_ & 0xFF); }
    // #RRGGBB of an RGB colour (meaningless for theme colours and none).
    constexpr uint32_t RgbHex() const {
        return ((raw_ & 0xFF) << 16) | (raw_ & 0xFF00) | ((raw_ >> 16) & 0xFF);
    }

    friend constexpr bool operator==(ColourValue a, ColourValue b) { return a.raw_ == b.raw_; }

  private:
    uint32_t raw_ = kNoneRaw;
};

}  // namespace kovra

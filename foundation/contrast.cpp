/*
 * Measures contrast between two colours and shifts a foreground colour until it reaches a minimum.
 * The ReadableColours overloads work on a copy of a colour set and send each foreground and
 * background pair through ReadableOn, which resolves theme colours first and then searches on
 * plain RGB numbers.
 */
#include "foundation/contrast.h"

#include <cmath>

#include "foundation/theme_colours.h"

namespace kovra {

namespace {

// Undoes the sRGB gamma curve for the lowest byte; the mask lets callers pass a colour that is
// merely shifted.
double Channel(uint32_t value) {
    const double c = static_cast<double>(value & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint32_t Mix(uint32_t from, uint32_t to, double share) {
    uint32_t mixed = 0;
    for (int shift : {0, 8, 16}) {
        const double a = static_cast<double>((from >> shift) & 0xFF);
        const double b = static_cast<double>((to >> shift) & 0xFF);
        const auto c = static_cast<uint32_t>(std::lround(a + (b - a) * share));
        mixed |= (c & 0xFF) << shift;
    }
    return mixed;
}

void MakeRead(ColourValue& drawn, ColourValue under, double minimum) {
    drawn = ReadableOn(drawn, under, minimum);
}

}  // namespace

double RelativeLuminance(uint32_t rrggbb) {
    return 0.2126 * Channel(rrggbb >> 16) + 0.7152 * Channel(rrggbb >> 8) +
           0.0722 * Channel(rrggbb);
}

double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t ReadableOn(uint32_t wanted, uint32_t background, double minimum) {
    if (ContrastRatio(wanted, background) >= minimum) return wanted;
    // The better of black and white reaches at least about 4.58:1 on any background, so both
    // minimums declared in the header can be met.
    const uint32_t end = ContrastRatio(0x000000, background) >= ContrastRatio(0xFFFFFF, background)
                             ? 0x000000
                             : 0xFFFFFF;
    // Moves in steps of 5%, the twentieth being end itself. For 0x808080 on white at 4.5, the
    // start gives about 3.95, step 1 (0x7A7A7A) about 4.29 and step 2 (0x737373) about 4.74, which
    // is returned.
    for (int step = 1; step <= 20; ++step) {
        const uint32_t mixed = Mix(wanted, end, step / 20.0);
        if (ContrastRatio(mixed, background) >= minimum) return mixed;
    }
    return end;
}

ColourValue ReadableOn(ColourValue wanted, ColourValue background, double minimum) {
    const std::optional<uint32_t> drawn = ResolveRgb(wanted);
    const std::optional<uint32_t> under = ResolveRgb(background);
    if (!drawn || !under) return wanted;
    const uint32_t readable = ReadableOn(*drawn, *under, minimum);
    // Handing back wanted itself keeps a theme colour a theme colour instead of fixing it as RGB.
    return readable == *drawn ? wanted : ColourValue::Rgb(readable);
}

ControlColours ReadableColours(ControlColours c, bool drawnOnItsBackground) {
    if (drawnOnItsBackground) {
        MakeRead(c.Text, c.Background, kTextContrast);
        MakeRead(c.Glyph, c.Background, kPictureContrast);
    }
    MakeRead(c.HighlightText, c.Highlight, kTextContrast);
    MakeRead(c.HeaderText, c.HeaderBackground, kTextContrast);
    MakeRead(c.HeaderIcons, c.HeaderBackground, kPictureContrast);
    MakeRead(c.TabText, c.Tabs, kTextContrast);
    return c;
}

MenuColourMap ReadableColours(MenuColourMap c) {
    MakeRead(c.Text, c.Base, kTextContrast);
    MakeRead(c.SelectedButtonText, c.SelectedButton, kTextContrast);
    MakeRead(c.SelectedText, c.Selected, kTextContrast);
    return c;
}

}  // namespace kovra

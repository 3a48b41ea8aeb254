#pragma once

// Whether a colour reads on the colour under it, by WCAG 2's figures: the
// contrast ratio of the two relative luminances, at least 4.5:1 for text and
// 3:1 for pictures. And the one rule that makes every colour the windows draw
// read: a pattern's colour is kept where it reads; where it does not, it is
// moved towards black or white (whichever reads better on that background)
// just far enough, so a tint stays recognisably its own.
//
// Colours are #RRGGBB; ColourValues resolve theme colours through the
// current source (foundation/theme_colours.h). A pair with a side that is
// none is left as it is: the control keeps its own default look there.

#include <cstdint>

#include "foundation/colour_rules.h"
#include "foundation/colour_value.h"

namespace kovra {

inline constexpr double kTextContrast = 4.5;
inline constexpr double kPictureContrast = 3.0;

double RelativeLuminance(uint32_t rrggbb);
double ContrastRatio(uint32_t a, uint32_t b);

// wanted when it reads on background, else the nearest colour on the way
// from wanted to black or to white that does.
uint32_t ReadableOn(uint32_t wanted, uint32_t background, double minimum);
ColourValue ReadableOn(ColourValue wanted, ColourValue background, double minimum);

// The colours of a control rule, each text and picture made to read on the
// background it is drawn on (text on the background, highlight text on the
// highlight, header text and pictures on the header, tab text on the tabs,
// pictures on the background). A control that lets its panel show through
// (a transparent button) has no background of its own to read on: its text
// and pictures are kept.
ControlColours ReadableColours(ControlColours colours, bool drawnOnItsBackground = true);
MenuColourMap ReadableColours(MenuColourMap colours);

}  // namespace kovra

// Every colour a window draws reads on the colour under it, in every
// pattern, environment and panel style: the control rules' colours made
// readable, checked with WCAG's contrast figures from the patterns' slots.
#include "foundation/contrast.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/obj_padrao_cor.h"
#include "foundation/theme_colours.h"

namespace kovra {
namespace {

// The WCAG ratio is (lighter + 0.05) / (darker + 0.05) over relative luminance, so white on black
// gives 1.05 / 0.05 = 21 and a colour on itself gives 1. Blue has luminance 0.0722 and 0x004000
// about 0.037, hence 0.122 / 0.087, or about 1.4. These figures must hold first, because the other
// tests in this file judge colours with the same function.
TEST(Contrast, WcagFigures) {
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0xFFFFFF), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x0000FF, 0x004000), 1.4, 0.1);  // pure blue on dark green
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x308CC6), 3.7, 0.1);  // white on a selected row
}

TEST(Contrast, AReadableColourIsKeptAndAnotherMovesJustFarEnough) {
    struct Case {
        uint32_t Wanted, Background;
        double Minimum;
    };
    // Equal pairs start at ratio 1, so they have to move. White on 0xE0E0E0 is about 1.3 and
    // cannot get lighter, so only darkening can help it; black on black can only be lightened.
    const Case cases[] = {
        {0x0000FF, 0xFFFFFF, kPictureContrast}, {0x0000FF, 0x004000, kPictureContrast},
        {0xFFFFFF, 0x308CC6, kTextContrast},    {0x000000, 0x000000, kTextContrast},
        {0xFFFFFF, 0xE0E0E0, kTextContrast},    {0x808080, 0x808080, kPictureContrast},
    };
    for (const Case& c : cases) {
        const uint32_t drawn = ReadableOn(c.Wanted, c.Background, c.Minimum);
        EXPECT_GE(ContrastRatio(drawn, c.Background), c.Minimum) << std::hex << c.Wanted;
        // A colour that already meets its minimum must come back bit for bit, so that a pattern's
        // own choice is changed only where it cannot be read.
        if (ContrastRatio(c.Wanted, c.Background) >= c.Minimum) {
            EXPECT_EQ(drawn, c.Wanted);
        }
    }
    // A tint that needs only a little light stays a tint, not white.
    const uint32_t blue = ReadableOn(0x0000FF, 0x004000, kPictureContrast);
    EXPECT_NE(blue, 0xFFFFFFu);
    // Colours are 0xRRGGBB: the low byte is blue and bits 16 to 23 are red. More blue than red
    // means the hue survived the lightening.
    EXPECT_GT(blue & 0xFF, (blue >> 16) & 0xFF);
}

// Pointers to members let one loop read the same pair of slots from both the raw colours and the
// readable ones, and name the pair when it fails.
struct Pair {
    const char* What;
    ColourValue ControlColours::*Drawn;
    ColourValue ControlColours::*Under;
    double Minimum;
};

// Each drawn slot is measured on the surface it is listed with, so header text answers to the
// header and not to the window background. Text and pictures have separate minimums. A new drawn
// slot in ControlColours is covered only once it has a row here.
constexpr Pair kPairs[] = {
    {"text", &ControlColours::Text, &ControlColours::Background, kTextContrast},
    {"highlight text", &ControlColours::HighlightText, &ControlColours::Highlight, kTextContrast},
    {"picture", &ControlColours::Glyph, &ControlColours::Background, kPictureContrast},
    {"header text", &ControlColours::HeaderText, &ControlColours::HeaderBackground, kTextContrast},
    {"header pictures", &ControlColours::HeaderIcons, &ControlColours::HeaderBackground,
     kPictureContrast},
    {"tab text", &ControlColours::TabText, &ControlColours::Tabs, kTextContrast},
};

using Rule = std::function<ControlColours(const tObjAmbienteCores&, PanelContext)>;

// Runs 12 colour rules over 5 environments and 6 panel contexts, which is 360 colour sets for each
// pattern and up to 6 pairs in each set. The lambdas bring rules with different parameters to one
// signature; those that take no panel ignore it.
TEST(Contrast, EveryRuleReadsInEveryPatternEnvironmentAndPanel) {
    const std::pair<const char*, Rule> rules[] = {
        {"label", [](const auto& env, PanelContext p) { return LabelColours(env, p); }},
        {"grid",
         [](const auto& env, PanelContext p) { return ListViewColours(env, p, true, false); }},
        {"grid on its panel",
         [](const auto& env, PanelContext p) { return ListViewColours(env, p, true, true); }},
        {"list",
         [](const auto& env, PanelContext p) { return ListViewColours(env, p, false, false); }},
        {"edit", [](const auto& env, PanelContext) { return EditColours(env); }},
        {"choice edit", [](const auto& env, PanelContext) { return ListChoiceEditColours(env); }},
        {"speed button",
         [](const auto& env, PanelContext p) { return SpeedButtonColours(env, p, true, false); }},
        {"push button",
         [](const auto& env, PanelContext p) { return PushButtonColours(env, p, true, false); }},
        {"choice button",
         [](const auto& env, PanelContext p) { return ChoiceButtonColours(env, p, true, false); }},
        {"button bar",
         [](const auto& env, PanelContext p) {
             // This rule needs a real panel style, so the case without a panel falls back to the
             // normal one.
             return GridButtonBarColours(env, p ? *p : qvpnEst20Normal);
         }},
        {"page control", [](const auto& env, PanelContext) { return PageControlColours(env); }},
        {"panel",
         [](const auto& env, PanelContext p) {
             return PanelColours(env, p ? *p : qvpnEst20Normal, qvpnEdgeNo);
         }},
    };
    // An empty context stands for a control outside any panel and shows as -1 in a failure
    // message.
    const PanelContext panels[] = {std::nullopt,   qvpnEst20Normal, qvpnEst20Buttons,
                                   qvpnEst20Input, qvpnEst20Frame,  qvpnEst20Destaque};
    tObjPadraoCor patterns;
    int unreadableBefore = 0;
    for (const tRegPadraoCor& pattern : patterns.Patterns()) {
        // Environment() takes only an environment number, so the pattern must be made current
        // before its colours are asked for.
        patterns.SetCurrentId(pattern.Id);
        for (int environment = 0; environment <= 4; ++environment) {
            const tObjAmbienteCores& env = patterns.Environment(environment);
            for (const auto& [rule, colours] : rules) {
                for (const PanelContext& panel : panels) {
                    const ControlColours raw = colours(env, panel);
                    const ControlColours shown = ReadableColours(raw);
                    for (const Pair& pair : kPairs) {
                        const auto drawn = ResolveRgb(shown.*pair.Drawn);
                        const auto under = ResolveRgb(shown.*pair.Under);
                        // A slot that does not resolve to an RGB value has no ratio to measure, so
                        // the pair is skipped.
                        if (!drawn || !under) continue;
                        const auto before = ResolveRgb(raw.*pair.Drawn);
                        // Counts pairs whose colour fell short before ReadableColours adjusted it,
                        // measured on the background that is finally shown.
                        if (ContrastRatio(*before, *under) < pair.Minimum) ++unreadableBefore;
                        EXPECT_GE(ContrastRatio(*drawn, *under), pair.Minimum)
                            << pattern.Name << ", environment " << environment << ", " << rule
                            << " on panel " << (panel ? static_cast<int>(*panel) : -1) << ": "
                            << pair.What;
                    }
                }
            }
        }
    }
    // Without at least one such pair the checks above would pass even if ReadableColours changed
    // nothing.
    EXPECT_GT(unreadableBefore, 0);  // the patterns' own slots do have such pairs
}

TEST(Contrast, MenusReadInEveryPattern) {
    tObjPadraoCor patterns;
    for (const tRegPadraoCor& pattern : patterns.Patterns()) {
        patterns.SetCurrentId(pattern.Id);
        // Menus have their own colour map and are checked in environment 0 only.
        const MenuColourMap menu = ReadableColours(MenuColours(patterns.Environment(0)));
        const auto text = ResolveRgb(menu.Text);
        const auto base = ResolveRgb(menu.Base);
        if (text && base) {
            EXPECT_GE(ContrastRatio(*text, *base), kTextContrast) << pattern.Name;
        }
    }
}

}  // namespace
}  // namespace kovra

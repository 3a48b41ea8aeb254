// Slot readings of the built-in patterns: own values, parents, fallbacks.
#include <gtest/gtest.h>

#include "foundation/colour_pattern_builds.h"
#include "foundation/obj_padrao_cor.h"
#include "foundation/theme_colours.h"

namespace kovra {
namespace {

constexpr ColourValue Rgb(uint32_t rrggbb) {
    return ColourValue::Rgb(rrggbb);
}
constexpr ColourValue Theme(ThemeColour role) {
    return ColourValue::Theme(role);
}
// The expected value when neither the slot, its parents nor its fallbacks give a colour.
constexpr ColourValue None() {
    return ColourValue::None();
}

// One row: the colour that a slot should give when read in one environment of one pattern.
struct Reading {
    int pattern;
    int environment;
    int slot;
    ColourValue expected;
};

// Names the failing row, since the compared raw numbers do not tell which slot was read.
std::string Describe(const Reading& r) {
    return "pattern " + std::to_string(r.pattern) + " env " + std::to_string(r.environment) +
           " slot " + std::to_string(r.slot);
}

// A slot without a value of its own is looked up in the parent environments before its fallback
// slot is tried, and the fallback is read from the starting environment again. In pattern 2, slot
// 23 of environment 2 falls back to slot 1, which is found in environment 0 as 0x001A00. Slot 29
// differs: it takes slot 3 from the environment itself, so environment 0 gives 0x006000 while
// environments 1 and 2 give none.
TEST(ColourPatterns, SlotReadingsFollowParentsAndFallbacks) {
    const Reading readings[] = {
        // "Padrão Windows": environment 1 reads through 0 and then falls back.
        {1, 1, 1, Theme(ThemeColour::Window)},
        {1, 1, 21, Theme(ThemeColour::WindowText)},
        {1, 1, 10, Rgb(0x0000AF)},
        {1, 3, 10, Rgb(0x0000AF)},
        {1, 2, 42, Theme(ThemeColour::HotLight)},
        {1, 1, 30, Theme(ThemeColour::Window)},
        {1, 0, 30, Theme(ThemeColour::ButtonFace)},
        {1, 2, 14, Theme(ThemeColour::MenuHighlight)},
        {1, 0, 14, Theme(ThemeColour::Highlight)},   // 14 -> 12 -> theme
        {1, 0, 25, Rgb(0x0000AF)},                   // 25 -> 10
        {1, 0, 31, Theme(ThemeColour::WindowText)},  // 31 -> 37 -> 21
        {1, 0, 29, None()},                          // own slot 3 only
        {1, 0, 7, None()},
        {1, 2, 38, Theme(ThemeColour::GradientActiveCaption)},
        {1, 0, 34, Theme(ThemeColour::WindowText)},  // 34 -> 28 -> 21
        {1, 2, 18, Theme(ThemeColour::Window)},
        {1, 0, 16, Theme(ThemeColour::Light3D)},  // 16 -> 36 -> theme
        {1, 2, 17, Theme(ThemeColour::GradientActiveCaption)},
        {1, 3, 17, None()},
        // "Matrix".
        {2, 2, 27, Rgb(0x006000)},  // inherited from 0
        {2, 2, 28, Rgb(0x80FF80)},  // unset: slot 21 read from 2
        {2, 3, 1, Rgb(0x003F00)},
        {2, 3, 10, Rgb(0x00DF00)},  // 3 is under 2
        {2, 3, 28, Rgb(0xFFFFFF)},  // slot 21 of 3
        {2, 1, 10, Rgb(0x00E090)},
        {2, 1, 26, Rgb(0x00E090)},  // 26 -> 10 read from 1
        {2, 2, 29, None()},         // 2 has no slot 3 of its own
        {2, 0, 29, Rgb(0x006000)},
        {2, 0, 32, None()},
        {2, 1, 36, Theme(ThemeColour::Light3D)},
        {2, 2, 36, Rgb(0x008000)},
        {2, 2, 23, Rgb(0x001A00)},  // 23 -> 1 read from 2, found in 0
        {2, 1, 23, Rgb(0x000000)},
        {2, 1, 35, None()},  // 35 -> 29 -> own slot 3 of 1
        {2, 0, 35, Rgb(0x006000)},
        {2, 1, 11, Theme(ThemeColour::WindowFrame)},
        {2, 1, 13, Rgb(0x008000)},
        // "Jornal".
        {3, 0, 8, None()},
        {3, 3, 29, Rgb(0xB0B0B0)},
        {3, 3, 32, None()},
        {3, 2, 32, Rgb(0xA0A0A0)},
        {3, 3, 10, Rgb(0xFF0000)},
        {3, 3, 42, Rgb(0xA0A0FF)},
        {3, 1, 24, Rgb(0x000090)},
        {3, 2, 39, Rgb(0xFFFFFE)},
        // "Café".
        {4, 3, 1, Rgb(0x909040)},
        {4, 3, 15, Rgb(0xFFFFFF)},
        {4, 3, 21, Rgb(0xEFEFFF)},
        {4, 1, 42, Rgb(0xFF8F00)},
        {4, 2, 13, Rgb(0x0A0A0A)},
        {4, 0, 13, Theme(ThemeColour::WindowFrame)},  // 13 -> 11 -> theme
        {4, 2, 17, Rgb(0xDFDF00)},
        // "Oceano".
        {5, 3, 30, Rgb(0x000040)},
        {5, 2, 30, Rgb(0x00004F)},
        {5, 1, 30, Rgb(0x303050)},
        {5, 0, 30, Rgb(0x202040)},
        {5, 3, 4, Rgb(0x707070)},
        {5, 1, 4, Rgb(0x303080)},
        {5, 3, 25, Rgb(0x2020F0)},
        {5, 2, 44, None()},
        {5, 2, 43, Rgb(0x9090AF)},
        // Any other environment number is environment 0.
        {2, 7, 1, Rgb(0x001A00)},
        {2, -1, 21, Rgb(0x00FF00)},
    };
    // Owns the patterns, so it must outlive the pointers that Find returns.
    tObjPadraoCor holder;
    for (const Reading& r : readings) {
        const tRegPadraoCor* pattern = holder.Patterns().Find(static_cast<int16_t>(r.pattern));
        // Stops the test here, because the next line dereferences the pattern.
        ASSERT_NE(pattern, nullptr);
        // Raw values let one comparison cover RGB colours, theme roles and no colour.
        EXPECT_EQ(pattern->Cores->Environment(r.environment).Read(r.slot).Raw(), r.expected.Raw())
            << Describe(r);
    }
}

// Reads environment 4 of each pattern and expects the same answers, fallbacks included: slot 23
// gives the 0x500000 of slot 1, and slot 28 the 0xFFFFFF of slot 21. A pattern added to the holder
// has to meet this table as well.
TEST(ColourPatterns, EveryPatternAlertsWithTheSameScheme) {
    const std::pair<int, ColourValue> alert[] = {
        {1, Rgb(0x500000)},
        {10, Rgb(0xFF0000)},
        {21, Rgb(0xFFFFFF)},
        {30, Rgb(0x700000)},
        {36, Rgb(0x700000)},
        {28, Rgb(0xFFFFFF)},                    // -> 21
        {23, Rgb(0x500000)},                    // -> 1
        {40, Rgb(0xFF0000)},                    // -> 6
        {11, Theme(ThemeColour::WindowFrame)},  // no parent: the theme
        {7, None()},
    };
    tObjPadraoCor holder;
    for (const tRegPadraoCor& pattern : holder.Patterns()) {
        for (const auto& [slot, expected] : alert) {
            EXPECT_EQ(pattern.Cores->Environment(4).Read(slot).Raw(), expected.Raw())
                << pattern.Name << " slot " << slot;
        }
    }
}

// Covers both forms of ResolveRgb: one takes the theme source as an argument, the other uses the
// installed one.
TEST(ColourPatterns, ThemeColoursResolveThroughTheInstalledSource) {
    // Gives Window a colour of its own and every other role 0x000001, so asking for the wrong role
    // shows up in the result.
    struct HandTheme : ThemeColourSource {
        uint32_t ThemeRgb(ThemeColour role) const override {
            return role == ThemeColour::Window ? 0x123456 : 0x000001;
        }
    } theme;
    EXPECT_EQ(ResolveRgb(Theme(ThemeColour::Window), theme), 0x123456u);
    // Only theme roles depend on the source: an RGB value comes back unchanged, and no colour
    // gives an empty optional.
    EXPECT_EQ(ResolveRgb(Rgb(0xA0B0C0), theme), 0xA0B0C0u);
    EXPECT_EQ(ResolveRgb(None(), theme), std::nullopt);
    SetThemeColourSource(&theme);
    EXPECT_EQ(ResolveRgb(Theme(ThemeColour::Window)), 0x123456u);
    // The installed source outlasts a single call, and theme is a local object, so it has to be
    // taken out before the test ends. Without it, Window resolves to white.
    SetThemeColourSource(nullptr);
    EXPECT_EQ(ResolveRgb(Theme(ThemeColour::Window)), 0xFFFFFFu);
}

TEST(ColourPatterns, RgbIsStoredWithRedInTheLowestByte) {
    // Red 0x11 goes in the lowest byte, green 0x22 in the middle and blue 0x33 above them, giving
    // 0x332211; RgbHex turns the order back.
    EXPECT_EQ(Rgb(0x112233).Raw(), 0x332211u);
    EXPECT_EQ(Rgb(0x112233).RgbHex(), 0x112233u);
    // Lies above 0xFFFFFF, the highest RGB value, so no colour cannot be confused with a real one
    // such as white.
    EXPECT_EQ(None().Raw(), 0x1FFFFFFFu);
    EXPECT_TRUE(Theme(ThemeColour::HotLight).IsTheme());
    EXPECT_FALSE(None().IsTheme());
}

}  // namespace
}  // namespace kovra

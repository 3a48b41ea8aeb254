// The per-kind colour rules over real pattern environments.
#include "foundation/colour_rules.h"

#include <gtest/gtest.h>

#include "foundation/obj_padrao_cor.h"

namespace kovra {
namespace {

// Checks the kind first, so a theme role or no colour fails the test instead of passing as a
// number.
uint32_t Hex(ColourValue value) {
    EXPECT_TRUE(value.IsRgb());
    return value.RgbHex();
}

// The pattern number must exist in the holder, as the result of Find is used directly. The
// returned reference belongs to the holder, which has to outlive it.
const tObjAmbienteCores& Env(const tObjPadraoCor& holder, int16_t pattern, int number) {
    return holder.Patterns().Find(pattern)->Cores->Environment(number);
}

TEST(ColourRules, LabelsTakeTheirParentPanelsStyle) {
    tObjPadraoCor holder;
    // Environment 2 sets some slots itself and inherits others, so the labels are checked against
    // both.
    const auto& matrix2 = Env(holder, 2, 2);
    struct Case {
        PanelContext parent;
        uint32_t background;
        uint32_t text;
    };
    // A label without a parent panel gets the same colours as one on a Normal panel. Frame,
    // Buttons and Destaque each bring their own background.
    const Case cases[] = {
        {qvpnEst20Frame, 0x006000, 0x80FF80},    // 27 inherited, 28 -> 21 of env 2
        {qvpnEst20Buttons, 0x008000, 0xFFFFFF},  // 30, 31 -> 37
        {qvpnEst20Destaque, 0x004000, 0x80FF80}, {qvpnEst20Normal, 0x001A00, 0x80FF80},
        {qvpnEst20Input, 0x001A00, 0x80FF80},    {std::nullopt, 0x001A00, 0x80FF80},
    };
    for (const Case& c : cases) {
        const ControlColours colours = LabelColours(matrix2, c.parent);
        EXPECT_EQ(Hex(colours.Background), c.background);
        EXPECT_EQ(Hex(colours.Text), c.text);
    }
}

// An empty optional tells the caller to leave the memo as it is, which differs from a result whose
// colours are none.
TEST(ColourRules, MemoOnButtonFaceKeepsItsColours) {
    tObjPadraoCor holder;
    EXPECT_FALSE(MemoColours(Env(holder, 3, 0), qvpnEst20Frame, true).has_value());
    const auto memo = MemoColours(Env(holder, 3, 2), qvpnEst20Frame, false);
    // The optional is dereferenced below, so an empty one must end the test.
    ASSERT_TRUE(memo.has_value());
    EXPECT_EQ(Hex(memo->Background), 0x909090u);
    EXPECT_EQ(Hex(memo->Text), 0xE0E0E0u);
}

TEST(ColourRules, ButtonsOnNormalPanelsTakeNormalSlotsAndElsewhereButtonSlots) {
    tObjPadraoCor holder;
    const auto& cafe1 = Env(holder, 4, 1);
    // The text colour is the same on both panels here, so the glyph shows which slots were used:
    // 0xFFAF00 on the Normal panel, 0xFF8F00 on the Buttons panel.
    const ControlColours normal = SpeedButtonColours(cafe1, qvpnEst20Normal, true, true);
    EXPECT_EQ(Hex(normal.Text), 0xDFDFDFu);
    EXPECT_EQ(Hex(normal.Glyph), 0xFFAF00u);  // slot 10 from env 0
    EXPECT_EQ(Hex(normal.Background), 0x404030u);
    const ControlColours other = SpeedButtonColours(cafe1, qvpnEst20Buttons, true, false);
    EXPECT_EQ(Hex(other.Text), 0xDFDFDFu);
    EXPECT_EQ(Hex(other.Glyph), 0xFF8F00u);
    EXPECT_TRUE(other.Background.IsNone());  // opaque speed buttons keep theirs
    EXPECT_EQ(Hex(other.Frame), 0x000000u);
    // With both flags off no glyph colour is given, even on a Normal panel.
    EXPECT_TRUE(SpeedButtonColours(cafe1, qvpnEst20Normal, false, false).Glyph.IsNone());

    // Push buttons: 30 when transparent, 36 when not, outside Normal.
    const auto& oceano3 = Env(holder, 5, 3);
    EXPECT_EQ(Hex(PushButtonColours(oceano3, qvpnEst20Buttons, true, true).Background), 0x000040u);
    // Nothing in this environment or its parents sets slot 36, so the read ends at a theme role.
    // That still counts as a colour, unlike the none of an opaque button on a Normal panel below.
    EXPECT_TRUE(PushButtonColours(oceano3, qvpnEst20Buttons, true, false).Background.IsTheme());
    EXPECT_TRUE(PushButtonColours(oceano3, qvpnEst20Normal, true, false).Background.IsNone());
}

TEST(ColourRules, ChoiceButtonsTakeInputSlotsOutsideButtonPanels) {
    tObjPadraoCor holder;
    const auto& jornal2 = Env(holder, 3, 2);
    const ControlColours input = ChoiceButtonColours(jornal2, qvpnEst20Normal, true, false);
    EXPECT_EQ(Hex(input.Text), 0x000000u);        // 15
    EXPECT_EQ(Hex(input.Background), 0xA0A0A0u);  // 16
    EXPECT_EQ(Hex(input.Glyph), 0xA0A0FFu);       // 42
    // The slots change with the panel, and the flags change as well: with the first one off the
    // glyph stays none, where the call above gave 0xA0A0FF.
    const ControlColours buttons = ChoiceButtonColours(jornal2, qvpnEst20Buttons, false, true);
    EXPECT_EQ(Hex(buttons.Text), 0xAFAFAFu);        // 37
    EXPECT_EQ(Hex(buttons.Background), 0x000000u);  // 30
    EXPECT_TRUE(buttons.Glyph.IsNone());
}

// The style picks the background and text, while the edge decides which frame colours are filled
// in.
TEST(ColourRules, PanelsByStyleAndEdge) {
    tObjPadraoCor holder;
    const auto& matrix0 = Env(holder, 2, 0);
    const ControlColours input = PanelColours(matrix0, qvpnEst20Input, qvpnEdgePanel);
    EXPECT_EQ(Hex(input.Frame), 0x008000u);  // 13 replaces 8
    EXPECT_EQ(Hex(input.FrameShadow), 0x00D070u);
    EXPECT_EQ(Hex(input.Background), 0x004000u);
    EXPECT_EQ(Hex(input.Text), 0x00EF00u);
    const ControlColours solid = PanelColours(matrix0, qvpnEst20Buttons, qvpnEdgeSolid);
    EXPECT_EQ(Hex(solid.Frame), 0x008000u);
    // A solid edge has one frame colour and no shadow; the panel edge above sets both.
    EXPECT_TRUE(solid.FrameShadow.IsNone());
    EXPECT_EQ(Hex(solid.Background), 0x008000u);
}

TEST(ColourRules, GridsInButtonPanelsTakeButtonHeaderColours) {
    tObjPadraoCor holder;
    const auto& oceano2 = Env(holder, 5, 2);
    // The same environment is read three times, so the differences below come only from the panel
    // style and the first flag.
    const ControlColours plain = ListViewColours(oceano2, qvpnEst20Normal, true, true);
    EXPECT_EQ(Hex(plain.Background), 0xD8D8D8u);
    EXPECT_EQ(Hex(plain.Highlight), 0x707070u);
    EXPECT_EQ(Hex(plain.HeaderText), 0x000000u);
    EXPECT_EQ(Hex(plain.HeaderDividers), 0x2020F0u);
    const ControlColours extent = ListViewColours(oceano2, qvpnEst20Buttons, true, true);
    // This background is a theme role, which Hex would reject, so raw values are compared.
    EXPECT_EQ(extent.Background.Raw(), ColourValue::Theme(ThemeColour::Light3D).Raw());
    EXPECT_EQ(Hex(extent.HeaderBackground), 0x00004Fu);
    EXPECT_EQ(Hex(extent.HeaderIcons), 0x5050EFu);
    // Turning the first flag off drops the highlight and header text colours, even on a Buttons
    // panel.
    const ControlColours list = ListViewColours(oceano2, qvpnEst20Buttons, false, true);
    EXPECT_TRUE(list.Highlight.IsNone());
    EXPECT_TRUE(list.HeaderText.IsNone());
}

TEST(ColourRules, MenuColourMapOfTheMainWindow) {
    tObjPadraoCor holder;
    const MenuColourMap menu = MenuColours(Env(holder, 2, 1));  // "Matrix", main window
    // Black is a real colour here. Hex would fail on a missing one, which is how it is told apart
    // from the Shadow below, where none is expected.
    EXPECT_EQ(Hex(menu.Menu), 0x000000u);
    EXPECT_EQ(Hex(menu.Base), 0x000000u);
    EXPECT_EQ(Hex(menu.Text), 0x80FF80u);
    EXPECT_EQ(Hex(menu.Selected), 0x008000u);
    EXPECT_EQ(Hex(menu.SelectedText), 0xFFFFFFu);
    EXPECT_EQ(Hex(menu.ButtonFrame), 0x00AF00u);
    EXPECT_EQ(Hex(menu.Frame), 0x008000u);
    EXPECT_EQ(Hex(menu.DisabledText), 0x006000u);
    EXPECT_TRUE(menu.Shadow.IsNone());
}

}  // namespace
}  // namespace kovra

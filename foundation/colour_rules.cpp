/*
 * Decides which slots of an environment each kind of control reads. Each public function starts
 * from an empty result, picks slots by the control's panel style and flags where it takes them,
 * and returns the colours by value; it keeps no state and does not change the environment. A field
 * the rule does not assign keeps its default, so callers must expect fields that were not set.
 * Labels and memos share SlotsOfStyle(), while speed and push buttons share ButtonColours().
 */
#include "foundation/colour_rules.h"

namespace kovra {

namespace {

// An empty context matches no style, not even qvpnEst20Normal. Speed and push buttons depend on
// this: without a context they take the button slots, in a Normal panel the general ones.
bool IsStyle(PanelContext context, tQvPanelEstilo2020 style) {
    return context && *context == style;
}

// Background, text and disabled text slots for a panel style.
struct StyleSlots {
    int background;
    int text;
    int disabled;
};

StyleSlots SlotsOfStyle(PanelContext context) {
    if (IsStyle(context, qvpnEst20Buttons))
        return {cor::ButtonPanelBackground, cor::ButtonPanelText, cor::ButtonPanelDisabledText};
    if (IsStyle(context, qvpnEst20Frame))
        return {cor::FrameBackground, cor::FrameText, cor::FrameDisabledText};
    if (IsStyle(context, qvpnEst20Destaque))
        return {cor::DestaqueBackground, cor::DestaqueText, cor::DestaqueDisabledText};
    // Reached with no context, with qvpnEst20Normal and with qvpnEst20Input, for which only
    // PanelColours() has separate slots.
    return {cor::Background, cor::Text, cor::DisabledLabelText};
}

// Speed and push buttons share all but the background.
ControlColours ButtonColours(const tObjAmbienteCores& env, bool normal, bool estilo2020) {
    ControlColours c;
    c.Text = env.Read(normal ? cor::Text : cor::ButtonText);
    c.Highlight = env.Read(normal ? cor::Highlight : cor::ButtonHighlight);
    c.HighlightText = env.Read(normal ? cor::HighlightText : cor::ButtonHighlightText);
    if (estilo2020) c.Glyph = env.Read(normal ? cor::Icon : cor::ButtonIcon);
    // Both edges come from the button slots even in a Normal panel; Background is left to the
    // caller.
    c.Frame = env.Read(cor::ButtonSolidEdge);
    c.FrameHighlight = env.Read(cor::ButtonSolidEdgeHighlight);
    return c;
}

}  // namespace

ControlColours LabelColours(const tObjAmbienteCores& env, PanelContext parent) {
    const StyleSlots slots = SlotsOfStyle(parent);
    ControlColours c;
    c.Background = env.Read(slots.background);
    c.Text = env.Read(slots.text);
    c.DisabledText = env.Read(slots.disabled);
    return c;
}

ControlColours BevelColours(const tObjAmbienteCores& env) {
    ControlColours c;
    c.Frame = env.Read(cor::Bevel);
    c.FrameShadow = env.Read(cor::BevelShadow);
    return c;
}

ControlColours ListViewColours(const tObjAmbienteCores& env, PanelContext parent, bool grid,
                               bool parentExtent) {
    const bool inButtonPanel = IsStyle(parent, qvpnEst20Buttons);
    ControlColours c;
    // Body and header choose separately. A grid in a Buttons panel with parentExtent false gets a
    // general body under a button-coloured header; with it true both use button slots.
    if (grid && parentExtent && inButtonPanel) {
        c.Background = env.Read(cor::ButtonBackground);
        c.Text = env.Read(cor::ButtonText);
        c.Highlight = env.Read(cor::ButtonHighlight);
        c.HighlightText = env.Read(cor::ButtonHighlightText);
    } else {
        c.Background = env.Read(cor::Background);
        c.Text = env.Read(cor::Text);
        if (grid) {
            c.Highlight = env.Read(cor::Highlight);
            c.HighlightText = env.Read(cor::HighlightText);
        }
    }
    // A plain list stops here, without header colours; its highlight fields were not set either.
    if (!grid) return c;
    if (inButtonPanel) {
        c.HeaderText = env.Read(cor::ButtonText);
        c.HeaderBackground = env.Read(cor::ButtonPanelBackground);
        c.HeaderIcons = env.Read(cor::ButtonIcon);
        c.HeaderDividers = env.Read(cor::ButtonIcon);
    } else {
        c.HeaderText = env.Read(cor::GridHeaderText);
        c.HeaderBackground = env.Read(cor::GridHeaderBackground);
        c.HeaderIcons = env.Read(cor::GridHeaderIcons);
        c.HeaderDividers = env.Read(cor::GridHeaderDividers);
    }
    return c;
}

ControlColours ProgressBarColours(const tObjAmbienteCores& env) {
    ControlColours c;
    c.Background = env.Read(cor::Background);
    c.Highlight = env.Read(cor::Highlight);
    c.Text = env.Read(cor::Text);
    return c;
}

ControlColours EditColours(const tObjAmbienteCores& env) {
    ControlColours c;
    c.Background = env.Read(cor::Background);
    c.Text = env.Read(cor::InputText);
    // The input background serves the read-only state; Background itself comes from the general
    // slot.
    c.ReadOnlyBackground = env.Read(cor::InputBackground);
    c.Frame = env.Read(cor::InputFrame);
    c.FrameHighlight = env.Read(cor::InputFrameHighlight);
    c.Button = env.Read(cor::InputButton);
    return c;
}

// As EditColours(), but with the highlight pair and without a read-only background.
ControlColours ListChoiceEditColours(const tObjAmbienteCores& env) {
    ControlColours c;
    c.Background = env.Read(cor::Background);
    c.Text = env.Read(cor::InputText);
    c.Frame = env.Read(cor::InputFrame);
    c.FrameHighlight = env.Read(cor::InputFrameHighlight);
    c.Button = env.Read(cor::InputButton);
    c.Highlight = env.Read(cor::Highlight);
    c.HighlightText = env.Read(cor::HighlightText);
    return c;
}

std::optional<ControlColours> MemoColours(const tObjAmbienteCores& env, PanelContext context,
                                          bool backgroundIsButtonFace) {
    // None tells the caller that this rule has no colours for the memo, whatever its panel.
    if (backgroundIsButtonFace) return std::nullopt;
    const StyleSlots slots = SlotsOfStyle(context);
    ControlColours c;
    c.Background = env.Read(slots.background);
    c.Text = env.Read(slots.text);
    return c;
}

ControlColours SpeedButtonColours(const tObjAmbienteCores& env, PanelContext context,
                                  bool estilo2020, bool transparent) {
    const bool normal = IsStyle(context, qvpnEst20Normal);
    ControlColours c = ButtonColours(env, normal, estilo2020);
    // An opaque button gets no Background from this rule.
    if (transparent) c.Background = env.Read(normal ? cor::Background : cor::ButtonBackground);
    return c;
}

ControlColours PushButtonColours(const tObjAmbienteCores& env, PanelContext context,
                                 bool estilo2020, bool transparent) {
    const bool normal = IsStyle(context, qvpnEst20Normal);
    ControlColours c = ButtonColours(env, normal, estilo2020);
    // In a Normal panel a transparent button reads Background and an opaque one sets none;
    // elsewhere transparent reads ButtonPanelBackground and opaque ButtonBackground. A transparent
    // speed button there reads ButtonBackground instead, so this choice cannot move into
    // ButtonColours().
    if (normal) {
        if (transparent) c.Background = env.Read(cor::Background);
    } else {
        c.Background = env.Read(transparent ? cor::ButtonPanelBackground : cor::ButtonBackground);
    }
    return c;
}

ControlColours ChoiceButtonColours(const tObjAmbienteCores& env, PanelContext context,
                                   bool estilo2020, bool transparent) {
    // Tests for Buttons where the speed and push buttons test for Normal, so a control without
    // context falls on the input side here and on the button side there.
    const bool buttons = IsStyle(context, qvpnEst20Buttons);
    ControlColours c;
    c.Text = env.Read(buttons ? cor::ButtonText : cor::InputText);
    c.Highlight = env.Read(buttons ? cor::ButtonHighlight : cor::Highlight);
    c.HighlightText = env.Read(buttons ? cor::ButtonHighlightText : cor::HighlightText);
    c.Frame = env.Read(buttons ? cor::ButtonSolidEdge : cor::InputFrame);
    c.FrameHighlight = env.Read(buttons ? cor::ButtonSolidEdgeHighlight : cor::InputFrameHighlight);
    // Opaque takes the input button colour in either kind of panel; only the transparent case
    // looks at the style.
    if (!transparent) {
        c.Background = env.Read(cor::InputButton);
    } else {
        c.Background = env.Read(buttons ? cor::ButtonPanelBackground : cor::Background);
    }
    // The glyph reads ButtonIcon whatever the style, unlike in ButtonColours().
    if (estilo2020) c.Glyph = env.Read(cor::ButtonIcon);
    return c;
}

ControlColours GridButtonBarColours(const tObjAmbienteCores& env, tQvPanelEstilo2020 style) {
    // The style is a plain value here, so there is no missing-context case. Frame alone is the
    // same for both sides.
    const bool buttons = style == qvpnEst20Buttons;
    ControlColours c;
    c.Background = env.Read(buttons ? cor::ButtonPanelBackground : cor::Background);
    c.Text = env.Read(buttons ? cor::ButtonPanelText : cor::Text);
    c.Highlight = env.Read(buttons ? cor::ButtonHighlight : cor::Highlight);
    c.HighlightText = env.Read(buttons ? cor::ButtonHighlightText : cor::HighlightText);
    c.Glyph = env.Read(buttons ? cor::ButtonIcon : cor::Icon);
    c.Frame = env.Read(cor::Edge);
    return c;
}

ControlColours PageControlColours(const tObjAmbienteCores& env) {
    ControlColours c;
    c.Text = env.Read(cor::Text);
    c.TabFrame = env.Read(cor::TabFrame);
    c.TabSelected = env.Read(cor::SelectedTab);
    c.Tabs = env.Read(cor::Tabs);
    c.TabText = env.Read(cor::TabText);
    return c;
}

ControlColours PanelColours(const tObjAmbienteCores& env, tQvPanelEstilo2020 style,
                            tQvPanelEdge edge) {
    ControlColours c;
    const bool panelEdge = edge == qvpnEdgePanel;
    // Set before the switch so that qvpnEst20Input can replace Frame with its own; FrameShadow
    // still follows the edge there.
    c.Frame = env.Read(panelEdge ? cor::PanelEdge : cor::Edge);
    c.FrameShadow = env.Read(panelEdge ? cor::PanelEdgeShadow : cor::EdgeShadow);
    // There is no default case: a style added to the enumeration would come back with frame
    // colours only.
    switch (style) {
        case qvpnEst20Buttons:
            c.Background = env.Read(cor::ButtonPanelBackground);
            c.Text = env.Read(cor::ButtonPanelText);
            break;
        case qvpnEst20Input:
            c.Frame = env.Read(cor::InputFrame);
            c.Background = env.Read(cor::InputBackground);
            c.Text = env.Read(cor::InputText);
            break;
        case qvpnEst20Frame:
            c.Background = env.Read(cor::FrameBackground);
            c.Text = env.Read(cor::FrameText);
            break;
        case qvpnEst20Destaque:
            c.Background = env.Read(cor::DestaqueBackground);
            c.Text = env.Read(cor::DestaqueText);
            break;
        case qvpnEst20Normal:
            c.Background = env.Read(cor::Background);
            c.Text = env.Read(cor::Text);
            break;
    }
    return c;
}

// The colours of a Normal panel without its frame, so Frame and FrameShadow stay unset.
ControlColours PlainPanelColours(const tObjAmbienteCores& env) {
    ControlColours c;
    c.Background = env.Read(cor::Background);
    c.Text = env.Read(cor::Text);
    return c;
}

// Several entries share a slot: ButtonHighlight feeds SelectedButton, DisabledShadow and Selected,
// and ButtonHighlightText feeds both selected texts, so editing one of these slots in a pattern
// changes all its entries.
MenuColourMap MenuColours(const tObjAmbienteCores& env) {
    MenuColourMap m;
    m.Menu = env.Read(cor::Background);
    m.ButtonFrame = env.Read(cor::ButtonIcon);
    m.SelectedButton = env.Read(cor::ButtonHighlight);
    m.SelectedButtonText = env.Read(cor::ButtonHighlightText);
    m.Base = env.Read(cor::ButtonPanelBackground);
    m.Text = env.Read(cor::Text);
    m.DisabledText = env.Read(cor::GreyText);
    m.DisabledShadow = env.Read(cor::ButtonHighlight);
    m.Frame = env.Read(cor::PanelEdge);
    m.Disabled = env.Read(cor::InputBackground);
    m.Selected = env.Read(cor::ButtonHighlight);
    m.SelectedText = env.Read(cor::ButtonHighlightText);
    m.Shadow = env.Read(cor::EdgeShadow);
    return m;
}

}  // namespace kovra

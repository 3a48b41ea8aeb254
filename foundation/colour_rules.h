#pragma once

// Which colour slots each kind of control takes, by the style of the panel it
// sits on: the rules that *Apply* follows when it colours a window. Each rule
// answers the colours of the control's properties; a property a rule does not
// set stays none (the control keeps its own default look).
//
// "Context" is a std::optional panel style: empty when the control does not
// sit on a tQvPanel. The caller finds the context: labels, list views, edits
// and button bars look at their direct parent; memos and buttons at their
// context panel (a frame placed directly on a tQvPanel passes the panel's
// style through).

#include <optional>

#include "foundation/colour_value.h"
#include "foundation/obj_ambiente_cores.h"
#include "foundation/panel_style.h"

namespace kovra {

using PanelContext = std::optional<tQvPanelEstilo2020>;

struct ControlColours {
    ColourValue Background;
    ColourValue Text;
    ColourValue DisabledText;
    ColourValue Highlight;
    ColourValue HighlightText;
    ColourValue ReadOnlyBackground;
    ColourValue Frame;           // edit frame; panel and bevel edge; solid edge
    ColourValue FrameHighlight;  // focused edit frame; highlighted solid edge
    ColourValue FrameShadow;     // panel edge shadow; bevel shadow
    ColourValue Button;          // an edit's side or drop-down button
    ColourValue Glyph;           // picture tint
    ColourValue HeaderBackground;
    ColourValue HeaderText;
    ColourValue HeaderIcons;
    ColourValue HeaderDividers;
    ColourValue TabFrame;
    ColourValue TabSelected;
    ColourValue Tabs;
    ColourValue TabText;
};

ControlColours LabelColours(const tObjAmbienteCores& env, PanelContext parent);
ControlColours BevelColours(const tObjAmbienteCores& env);
// grid: a TGradeVirtual; parentExtent: its ColorPanelParentExtent.
ControlColours ListViewColours(const tObjAmbienteCores& env, PanelContext parent, bool grid,
                               bool parentExtent);
ControlColours ProgressBarColours(const tObjAmbienteCores& env);
// Only for edits whose 2020 style is on.
ControlColours EditColours(const tObjAmbienteCores& env);
ControlColours ListChoiceEditColours(const tObjAmbienteCores& env);
// None when the memo's background is the button face colour: it keeps its
// colours.
std::optional<ControlColours> MemoColours(const tObjAmbienteCores& env, PanelContext context,
                                          bool backgroundIsButtonFace);
ControlColours SpeedButtonColours(const tObjAmbienteCores& env, PanelContext context,
                                  bool estilo2020, bool transparent);
ControlColours PushButtonColours(const tObjAmbienteCores& env, PanelContext context,
                                 bool estilo2020, bool transparent);
ControlColours ChoiceButtonColours(const tObjAmbienteCores& env, PanelContext context,
                                   bool estilo2020, bool transparent);
// style: the parent panel's style, or Buttons/Normal from the bar's own
// 2020 flag when it has no panel parent.
ControlColours GridButtonBarColours(const tObjAmbienteCores& env, tQvPanelEstilo2020 style);
ControlColours PageControlColours(const tObjAmbienteCores& env);
ControlColours PanelColours(const tObjAmbienteCores& env, tQvPanelEstilo2020 style,
                            tQvPanelEdge edge);
// Any panel that is not a tQvPanel.
ControlColours PlainPanelColours(const tObjAmbienteCores& env);

// The main window's menu bar and its menus.
struct MenuColourMap {
    ColourValue Menu;  // the menus' background
    ColourValue ButtonFrame;
    ColourValue SelectedButton;
    ColourValue SelectedButtonText;
    ColourValue Base;  // the bar's background
    ColourValue Text;
    ColourValue DisabledText;
    ColourValue DisabledShadow;
    ColourValue Frame;  // the four frame colours
    ColourValue Disabled;
    ColourValue Selected;
    ColourValue SelectedText;
    ColourValue Shadow;
};
MenuColourMap MenuColours(const tObjAmbienteCores& env);

}  // namespace kovra

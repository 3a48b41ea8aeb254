#pragma once

// The one place where the colour patterns meet Qt: a control's colours (from
// the rules of foundation/colour_rules.h) become its palette, its style sheet,
// a panel's edge colours and the tint of a button's picture.
//
// Widgets that implement ColourReceiver (colour_receiver.h) get the colours
// themselves instead. A button shows a picture of the kit when its "kovraPicture" property holds
// the picture's name; the picture is tinted with the rule's glyph colour.

#include <QColor>

#include "foundation/colour_rules.h"

class QWidget;

namespace kovra {

enum class ColourKind {
    Label,
    Bevel,
    ListView,
    Grid,
    ProgressBar,
    Edit,
    ListChoiceEdit,
    Memo,
    SpeedButton,
    ChoiceButton,
    PushButton,
    GridButtonBar,
    PageControl,
    Panel,
    PlainPanel,
};

// Invalid for none; theme colours through the installed source.
QColor ToQColor(ColourValue value);

// The tint of a picture drawn on an environment's panel: the slot's colour
// (the icon colour unless told), moved where needed to read on the panel's
// background slot (foundation/contrast.h).
QColor PictureTint(const tObjAmbienteCores& environment, int slot = cor::Icon,
                   int under = cor::Background);

// Replaces what an earlier pattern set: properties the rule leaves at none go
// back to the control's default (inherited from its parent).
void PaintControl(QWidget* control, ColourKind kind, const ControlColours& colours);

// A menu bar and the menus under it.
void PaintMenuBar(QWidget* menuBar, const MenuColourMap& colours);

}  // namespace kovra

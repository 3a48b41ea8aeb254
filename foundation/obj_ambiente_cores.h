#pragma once

// tObjAmbienteCores: a colour environment, the 44 colour slots of one kind of
// place (work area, main window, dialogs, message box, alert). A slot left
// unset (none) is read from the parent environment, and failing the whole
// chain, from the slot's fallback: a theme colour, another slot read from the
// environment where the reading started, or nothing.
//
// The parent is not owned; the colour set (tObjConjuntoCores) that owns the
// environments keeps the chain alive.

#include <array>

#include "foundation/colour_value.h"

namespace kovra {

// Slot numbers, 1 to 44, by role.
namespace cor {
inline constexpr int Background = 1;
inline constexpr int InputBackground = 2;
inline constexpr int GreyText = 3;
inline constexpr int Highlight = 4;
inline constexpr int HighlightText = 5;
inline constexpr int Edge = 6;
inline constexpr int EdgeShadow = 7;
inline constexpr int PanelEdge = 8;
inline constexpr int PanelEdgeShadow = 9;
inline constexpr int Icon = 10;
inline constexpr int InputFrameBase = 11;
inline constexpr int InputFrameHighlightBase = 12;
inline constexpr int InputFrame = 13;
inline constexpr int InputFrameHighlight = 14;
inline constexpr int InputText = 15;
inline constexpr int InputButton = 16;
inline constexpr int TabFrame = 17;
inline constexpr int SelectedTab = 18;
inline constexpr int Tabs = 19;
inline constexpr int TabText = 20;
inline constexpr int Text = 21;
inline constexpr int DisabledLabelText = 22;
inline constexpr int GridHeaderBackground = 23;
inline constexpr int GridHeaderText = 24;
inline constexpr int GridHeaderIcons = 25;
inline constexpr int GridHeaderDividers = 26;
inline constexpr int FrameBackground = 27;
inline constexpr int FrameText = 28;
inline constexpr int FrameDisabledText = 29;
inline constexpr int ButtonPanelBackground = 30;
inline constexpr int ButtonPanelText = 31;
inline constexpr int ButtonPanelDisabledText = 32;
inline constexpr int DestaqueBackground = 33;
inline constexpr int DestaqueText = 34;
inline constexpr int DestaqueDisabledText = 35;
inline constexpr int ButtonBackground = 36;
inline constexpr int ButtonText = 37;
inline constexpr int ButtonHighlight = 38;
inline constexpr int ButtonHighlightText = 39;
inline constexpr int ButtonSolidEdge = 40;
inline constexpr int ButtonSolidEdgeHighlight = 41;
inline constexpr int ButtonIcon = 42;
inline constexpr int Bevel = 43;
inline constexpr int BevelShadow = 44;
inline constexpr int Count = 44;
}  // namespace cor

class tObjAmbienteCores {
  public:
    tObjAmbienteCores() = default;
    tObjAmbienteCores(const tObjAmbienteCores&) = delete;
    tObjAmbienteCores& operator=(const tObjAmbienteCores&) = delete;

    // The slot's own value, none when unset (or out of 1..44).
    ColourValue Own(int slot) const;
    // Stores a value; none unsets the slot. Out-of-range slots are ignored.
    void Set(int slot, ColourValue value);
    void SetRgb(int slot, uint32_t rrggbb) { Set(slot, ColourValue::Rgb(rrggbb)); }

    // This environment, then its parents, then the slot's fallback.
    ColourValue Read(int slot) const;

    const tObjAmbienteCores* Parent() const { return parent_; }
    void SetParent(const tObjAmbienteCores* parent) { parent_ = parent; }

  private:
    ColourValue ReadChain(int slot) const;
    ColourValue Fallback(int slot) const;

    std::array<ColourValue, cor::Count> slots_{};
    const tObjAmbienteCores* parent_ = nullptr;
};

}  // namespace kovra

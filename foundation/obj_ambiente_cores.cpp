#include "foundation/obj_ambiente_cores.h"

namespace kovra {

namespace {

// What an unset slot falls back to when its whole chain is unset.
struct SlotFallback {
    enum class Kind { None, Theme, Slot, OwnSlot } kind = Kind::None;
    ThemeColour theme = ThemeColour::Window;
    int slot = 0;
};

constexpr SlotFallback NoFallback() {
    return {};
}
constexpr SlotFallback ThemeOf(ThemeColour theme) {
    return {SlotFallback::Kind::Theme, theme, 0};
}
// Another slot, read (chain and fallback) from the starting environment.
constexpr SlotFallback SlotOf(int slot) {
    return {SlotFallback::Kind::Slot, ThemeColour::Window, slot};
}
// Another slot's own value in the starting environment: no parents, no
// fallback.
constexpr SlotFallback OwnSlotOf(int slot) {
    return {SlotFallback::Kind::OwnSlot, ThemeColour::Window, slot};
}

// Index 0 is slot 1.
constexpr SlotFallback kFallbacks[cor::Count] = {
    ThemeOf(ThemeColour::Window),                 // 1 background
    ThemeOf(ThemeColour::Light3D),                // 2 input background
    ThemeOf(ThemeColour::GrayText),               // 3 grey text
    ThemeOf(ThemeColour::Highlight),              // 4 highlight
    ThemeOf(ThemeColour::HighlightText),          // 5 highlight text
    ThemeOf(ThemeColour::WindowFrame),            // 6 edge
    NoFallback(),                                 // 7 edge shadow
    NoFallback(),                                 // 8 panel-kind edge
    NoFallback(),                                 // 9 panel-kind edge shadow
    SlotOf(21),                                   // 10 icon
    ThemeOf(ThemeColour::WindowFrame),            // 11 input frame base
    ThemeOf(ThemeColour::Highlight),              // 12 input frame highlight base
    SlotOf(11),                                   // 13 input frame
    SlotOf(12),                                   // 14 input frame highlight
    SlotOf(21),                                   // 15 input text
    SlotOf(36),                                   // 16 input button
    NoFallback(),                                 // 17 tab frame
    SlotOf(1),                                    // 18 selected tab
    SlotOf(36),                                   // 19 tabs
    NoFallback(),                                 // 20 tab text
    ThemeOf(ThemeColour::WindowText),             // 21 text
    NoFallback(),                                 // 22 disabled label text
    SlotOf(1),                                    // 23 grid header background
    SlotOf(21),                                   // 24 grid header text
    SlotOf(10),                                   // 25 grid header icons
    SlotOf(10),                                   // 26 grid header dividers
    SlotOf(1),                                    // 27 frame-style background
    SlotOf(21),                                   // 28 frame-style text
    OwnSlotOf(3),                                 // 29 frame-style disabled label text
    ThemeOf(ThemeColour::ButtonFace),             // 30 button-panel background
    SlotOf(37),                                   // 31 button-panel text
    OwnSlotOf(22),                                // 32 button-panel disabled label text
    SlotOf(27),                                   // 33 highlight-style background
    SlotOf(28),                                   // 34 highlight-style text
    SlotOf(29),                                   // 35 highlight-style disabled label text
    ThemeOf(ThemeColour::Light3D),                // 36 button background
    SlotOf(21),                                   // 37 button text
    ThemeOf(ThemeColour::GradientActiveCaption),  // 38 button highlight
    SlotOf(37),                                   // 39 button highlight text
    SlotOf(6),                                    // 40 button solid edge
    SlotOf(4),                                    // 41 button solid edge highlight
    SlotOf(10),                                   // 42 button icon
    SlotOf(6),                                    // 43 bevel
    NoFallback(),                                 // 44 bevel shadow
};

bool InRange(int slot) {
    return slot >= 1 && slot <= cor::Count;
}

}  // namespace

ColourValue tObjAmbienteCores::Own(int slot) const {
    return InRange(slot) ? slots_[static_cast<std::size_t>(slot - 1)] : ColourValue::None();
}

void tObjAmbienteCores::Set(int slot, ColourValue value) {
    if (InRange(slot)) slots_[static_cast<std::size_t>(slot - 1)] = value;
}

ColourValue tObjAmbienteCores::Read(int slot) const {
    if (!InRange(slot)) return ColourValue::None();
    const ColourValue value = ReadChain(slot);
    return value.IsNone() ? Fallback(slot) : value;
}

ColourValue tObjAmbienteCores::ReadChain(int slot) const {
    // A parent chain is at most five environments deep; the bound only
    // guards against a cycle made by mistake.
    int steps = 0;
    for (const tObjAmbienteCores* environment = this; environment && steps < 64;
         environment = environment->parent_, ++steps) {
        const ColourValue value = environment->Own(slot);
        if (!value.IsNone()) return value;
    }
    return ColourValue::None();
}

ColourValue tObjAmbienteCores::Fallback(int slot) const {
    const auto& fallback = kFallbacks[slot - 1];
    switch (fallback.kind) {
        case SlotFallback::Kind::None:
            return ColourValue::None();
        case SlotFallback::Kind::Theme:
            return ColourValue::Theme(fallback.theme);
        case SlotFallback::Kind::Slot:
            return Read(fallback.slot);
        case SlotFallback::Kind::OwnSlot:
            return Own(fallback.slot);
    }
    return ColourValue::None();
}

}  // namespace kovra

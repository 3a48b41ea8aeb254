/*
 * Fills colour sets from fixed tables, one builder per pattern. A builder links the set's
 * environments by parent and passes slot and value pairs to Fill(), which writes them with Set().
 * BuiltInPatterns() hands the builders out as function pointers, so no set is filled until a
 * caller runs one. The builders write only the slots they name and do not clear the rest, so they
 * count on a fresh set: over a used one, earlier values would stay in the slots a pattern omits.
 */
#include "foundation/colour_pattern_builds.h"

#include <initializer_list>

namespace kovra {

namespace {

// One table entry; the helpers below let a list mix fixed colours, theme roles and explicit
// blanks.
struct SlotValue {
    int slot;
    ColourValue value;
};

constexpr SlotValue Rgb(int slot, uint32_t rrggbb) {
    return {slot, ColourValue::Rgb(rrggbb)};
}
constexpr SlotValue Theme(int slot, ThemeColour role) {
    return {slot, ColourValue::Theme(role)};
}
// Not the same as omitting the slot: this writes None into it, while an omitted slot is not
// touched at all.
constexpr SlotValue Unset(int slot) {
    return {slot, ColourValue::None()};
}

void Fill(tObjAmbienteCores& environment, std::initializer_list<SlotValue> values) {
    for (const SlotValue& v : values)
        environment.Set(v.slot, v.value);
}

// The four patterns other than "Padrão Windows" put 2 under 0 and 3 under 2.
void ChainDialogs(tObjConjuntoCores& set) {
    // The chain runs from 3 to 2 to 0; environment 1 gets no parent here.
    set.Environment(2).SetParent(&set.Environment(0));
    set.Environment(3).SetParent(&set.Environment(2));
}

// Mostly theme roles; slot 10 of environment 0 is the only fixed colour in the pattern.
void BuildPadraoWindows(tObjConjuntoCores& set) {
    Fill(set.Environment(0),
         {Rgb(10, 0x0000AF), Theme(33, ThemeColour::ButtonFace),
          Theme(39, ThemeColour::HighlightText), Theme(41, ThemeColour::MenuHighlight),
          Theme(42, ThemeColour::HotLight)});
    Fill(set.Environment(1),
         {Theme(30, ThemeColour::Window), Theme(38, ThemeColour::Highlight),
          Theme(39, ThemeColour::HighlightText), Theme(42, ThemeColour::HotLight)});
    set.Environment(2).SetParent(&set.Environment(0));
    Fill(set.Environment(2),
         {Theme(14, ThemeColour::MenuHighlight), Theme(17, ThemeColour::GradientActiveCaption),
          Theme(18, ThemeColour::Window)});
    // Environment 3 hangs directly from 0, beside 2 and not under it, so the slots 14, 17 and 18
    // set on 2 are outside its parent line. It gets no values of its own.
    set.Environment(3).SetParent(&set.Environment(0));
}

void BuildMatrix(tObjConjuntoCores& set) {
    ChainDialogs(set);
    Fill(set.Environment(0),
         {Rgb(1, 0x001A00),  Rgb(2, 0x004000),  Rgb(3, 0x006000),  Rgb(4, 0x008800),
          Rgb(5, 0xFFFFFF),  Rgb(6, 0x008000),  Rgb(8, 0x008000),  Rgb(9, 0x00D070),
          Rgb(10, 0x00E090), Rgb(13, 0x008000), Rgb(14, 0x00FF00), Rgb(15, 0x00EF00),
          Rgb(16, 0x004000), Rgb(17, 0x00FF00), Rgb(18, 0x000000), Rgb(19, 0x008000),
          Rgb(20, 0xFFFFFF), Rgb(21, 0x00FF00), Rgb(24, 0xFFFFFF), Rgb(25, 0x00FF00),
          Rgb(27, 0x006000), Rgb(30, 0x008000), Rgb(31, 0xFFFFFF), Rgb(33, 0x004000),
          Rgb(37, 0xFFFFFF), Rgb(38, 0x00AF00), Rgb(39, 0xFFFFFF), Rgb(41, 0x00DF00),
          Rgb(42, 0x00FF00), Rgb(43, 0x00E090)});
    // In environment 1 slot 30 repeats slot 1 and slot 37 repeats slot 21, here 0x000000 and
    // 0x80FF80. The next three patterns keep the same pairs, so change both halves together.
    Fill(set.Environment(1), {Rgb(1, 0x000000), Rgb(21, 0x80FF80), Rgb(30, 0x000000),
                              Rgb(37, 0x80FF80), Rgb(38, 0x008000), Rgb(39, 0xFFFFFF),
                              Rgb(40, 0xE0E0E0), Rgb(41, 0x00FF00), Rgb(42, 0x00AF00)});
    // Slots 30, 37, 38 and 39 restate environment 0's values, so a change to them there must be
    // made here too if the two are to stay alike.
    Fill(set.Environment(2),
         {Rgb(10, 0x00DF00), Rgb(21, 0x80FF80), Rgb(30, 0x008000), Rgb(36, 0x008000),
          Rgb(37, 0xFFFFFF), Rgb(38, 0x00AF00), Rgb(39, 0xFFFFFF), Rgb(41, 0x00FF00)});
    Fill(set.Environment(3), {Rgb(1, 0x003F00), Rgb(21, 0xFFFFFF)});
}

void BuildJornal(tObjConjuntoCores& set) {
    ChainDialogs(set);
    // Slot 18 equals slot 1 in environments 0 and 2 of this pattern, as in Café and Oceano; here
    // it is 0xF0F0F0 in both. Slot 8 is blanked outright, where Matrix gives it 0x008000.
    Fill(set.Environment(0),
         {Rgb(1, 0xF0F0F0),  Rgb(2, 0xC0C0C0),  Rgb(3, 0xC0C0C0),  Rgb(4, 0x707070),
          Rgb(5, 0xFFFFFF),  Rgb(6, 0x000000),  Unset(8),          Rgb(9, 0x000000),
          Rgb(10, 0x0040FF), Rgb(17, 0x000000), Rgb(18, 0xF0F0F0), Rgb(19, 0xC0C0C0),
          Rgb(20, 0x000000), Rgb(21, 0x000000), Rgb(24, 0x000090), Rgb(25, 0xFF0000),
          Rgb(26, 0xFF0000), Rgb(30, 0x000000), Rgb(31, 0xFFFFFF), Rgb(33, 0xD0D0D0),
          Rgb(37, 0xFFFFFF), Rgb(38, 0x808080), Rgb(39, 0xFFFFFE), Rgb(42, 0xA0A0E0),
          Rgb(43, 0x000000)});
    Fill(set.Environment(1), {Rgb(1, 0xE0E0E0), Rgb(21, 0x000000), Rgb(30, 0xE0E0E0),
                              Rgb(37, 0x000000), Rgb(38, 0x909090), Rgb(39, 0xFFFFFF),
                              Rgb(40, 0x000000), Rgb(41, 0x000000), Rgb(42, 0x0000A0)});
    Fill(set.Environment(2),
         {Rgb(1, 0xF0F0F0), Rgb(10, 0x000080), Rgb(14, 0x000000), Rgb(15, 0x000000),
          Rgb(16, 0xA0A0A0), Rgb(18, 0xF0F0F0), Rgb(21, 0x505090), Rgb(22, 0xA0A0A0),
          Rgb(24, 0x000000), Rgb(25, 0xFF0000), Rgb(26, 0xFF0000), Rgb(27, 0x909090),
          Rgb(28, 0xE0E0E0), Rgb(29, 0xB0B0B0), Rgb(33, 0x000000), Rgb(37, 0xAFAFAF),
          Rgb(42, 0xA0A0FF)});
    // The parent, environment 2, has 0x505090 in slot 21, so environment 0's 0x000000 is written
    // again here.
    Fill(set.Environment(3), {Rgb(1, 0xFFFFFF), Rgb(10, 0xFF0000), Rgb(21, 0x000000)});
}

void BuildCafe(tObjConjuntoCores& set) {
    ChainDialogs(set);
    Fill(set.Environment(0),
         {Rgb(1, 0x505030),  Rgb(2, 0x707040),  Rgb(3, 0xC0C0C0),  Rgb(4, 0x303030),
          Rgb(5, 0xFFFFFF),  Rgb(6, 0x000000),  Unset(8),          Rgb(9, 0x000000),
          Rgb(10, 0xFFAF00), Rgb(17, 0xDFDF00), Rgb(18, 0x505030), Rgb(19, 0x606030),
          Rgb(20, 0xFFFFFF), Rgb(21, 0xEFEFFF), Rgb(24, 0xFFFFC0), Rgb(25, 0xFFFF00),
          Rgb(30, 0x303030), Rgb(31, 0xFFFFFF), Rgb(33, 0x303030), Rgb(37, 0xFFFFFF),
          Rgb(38, 0x808080), Rgb(39, 0xFFFFFF), Rgb(42, 0xDFDFDF), Rgb(43, 0x000000)});
    Fill(set.Environment(1), {Rgb(1, 0x404030), Rgb(21, 0xDFDFDF), Rgb(30, 0x404030),
                              Rgb(37, 0xDFDFDF), Rgb(38, 0x000000), Rgb(39, 0xFFFFFF),
                              Rgb(40, 0x000000), Rgb(41, 0x000000), Rgb(42, 0xFF8F00)});
    Fill(set.Environment(2),
         {Rgb(1, 0x606040), Rgb(10, 0xEFAF00), Rgb(13, 0x0A0A0A), Rgb(14, 0x090909),
          Rgb(15, 0xFFFFFF), Rgb(16, 0x101010), Rgb(18, 0x606040), Rgb(27, 0x505040),
          Rgb(30, 0x000000), Rgb(37, 0xAFAFAF), Rgb(42, 0xFEFFFF)});
    // Unlike in Jornal, environment 2 does not name slot 21; the 0xEFEFFF here is the value
    // environment 0 already has.
    Fill(set.Environment(3), {Rgb(1, 0x909040), Rgb(10, 0x000000), Rgb(21, 0xEFEFFF)});
}

void BuildOceano(tObjConjuntoCores& set) {
    ChainDialogs(set);
    Fill(set.Environment(0),
         {Rgb(1, 0x303030),  Rgb(2, 0xC0C0C0),  Rgb(3, 0xC0C0C0),  Rgb(4, 0x303080),
          Rgb(5, 0xFFFFFF),  Rgb(6, 0x0000A0),  Unset(8),          Rgb(9, 0x000000),
          Rgb(10, 0x9090EF), Rgb(17, 0x2020B0), Rgb(18, 0x303030), Rgb(19, 0xB0B0C8),
          Rgb(20, 0xFFFFFF), Rgb(21, 0xE8E8E8), Rgb(24, 0xFFFFFF), Rgb(25, 0x2020F0),
          Rgb(26, 0x2020F0), Rgb(30, 0x202040), Rgb(31, 0xFFFFFF), Rgb(33, 0x202040),
          Rgb(37, 0xFFFFFF), Rgb(38, 0x606060), Rgb(39, 0xFFFFFE), Rgb(42, 0xA0A0E0),
          Rgb(43, 0x9090AF)});
    Fill(set.Environment(1), {Rgb(1, 0x303050), Rgb(21, 0xC0C0C0), Rgb(30, 0x303050),
                              Rgb(37, 0xC0C0C0), Rgb(38, 0x505050), Rgb(39, 0xFFFFFF),
                              Rgb(40, 0x000000), Rgb(41, 0x000000), Rgb(42, 0x4040FF)});
    Fill(set.Environment(2),
         {Rgb(1, 0xD8D8D8), Rgb(4, 0x707070), Rgb(10, 0x7070FF), Rgb(14, 0x000000),
          Rgb(15, 0x000000), Rgb(16, 0xA0A0B0), Rgb(18, 0xD8D8D8), Rgb(21, 0x505090),
          Rgb(22, 0xA0A0A0), Rgb(24, 0x000000), Rgb(26, 0x2020F0), Rgb(27, 0x404060),
          Rgb(28, 0xD0D0D0), Rgb(29, 0xB0B0B0), Rgb(30, 0x00004F), Rgb(37, 0xCFCFCF),
          Rgb(42, 0x5050EF)});
    // This pattern alone sets slot 30 in environment 3: 0x000040, against 0x00004F in environment
    // 2.
    Fill(set.Environment(3),
         {Rgb(1, 0x505050), Rgb(10, 0xB0B0B0), Rgb(21, 0xFFFFFF), Rgb(30, 0x000040)});
}

}  // namespace

const std::vector<BuiltInPattern>& BuiltInPatterns() {
    // Built on the first call and shared by later ones. The names use cp1252 escapes, so the
    // encoding of the source file does not matter; an escape runs on over hex digits, and \xE3
    // ends where it should because "o" is not one.
    static const std::vector<BuiltInPattern> patterns = {
        {1, "Padr\xE3o Windows", BuildPadraoWindows},
        {2, "Matrix", BuildMatrix},
        {3, "Jornal", BuildJornal},
        {4, "Caf\xE9", BuildCafe},
        {5, "Oceano", BuildOceano},
    };
    return patterns;
}

}  // namespace kovra

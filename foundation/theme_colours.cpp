/*
 * Turns a colour value into an RGB number: a plain colour gives its own, a theme colour is looked
 * up in a source, and none stays empty. The source in force is one process-wide atomic pointer;
 * while it is null, a built-in table answers.
 */
#include "foundation/theme_colours.h"

#include <atomic>

namespace kovra {

namespace {

class ClassicThemeColours : public ThemeColourSource {
  public:
    uint32_t ThemeRgb(ThemeColour role) const override {
        switch (role) {
            case ThemeColour::Window:
                return 0xFFFFFF;
            case ThemeColour::WindowFrame:
                return 0x646464;
            case ThemeColour::WindowText:
                return 0x000000;
            case ThemeColour::Highlight:
                return 0x0078D7;
            case ThemeColour::HighlightText:
                return 0xFFFFFF;
            case ThemeColour::ButtonFace:
                return 0xF0F0F0;
            case ThemeColour::GrayText:
                return 0x6D6D6D;
            case ThemeColour::Light3D:
                return 0xE3E3E3;
            case ThemeColour::HotLight:
                return 0x0066CC;
            case ThemeColour::GradientActiveCaption:
                return 0xB9D1EA;
            case ThemeColour::MenuHighlight:
                return 0x3399FF;
        }
        // Reached only by a value outside the cases above. The switch has no default, so a
        // compiler can warn when a role is added without a colour here.
        return 0x000000;
    }
};

const ClassicThemeColours classic;
std::atomic<const ThemeColourSource*> current{nullptr};

}  // namespace

void SetThemeColourSource(const ThemeColourSource* source) {
    current.store(source);
}

const ThemeColourSource& CurrentThemeColours() {
    const ThemeColourSource* source = current.load();
    // The installed source is not owned here, so the reference is good only as long as that object
    // lives.
    return source ? *source : classic;
}

std::optional<uint32_t> ResolveRgb(ColourValue value, const ThemeColourSource& source) {
    if (value.IsNone()) return std::nullopt;
    if (value.IsTheme()) return source.ThemeRgb(value.ThemeRole());
    return value.RgbHex();
}

}  // namespace kovra

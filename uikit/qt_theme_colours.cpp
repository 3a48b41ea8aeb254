/*
 * Answers each theme colour role from the application's palette, read again at every request, so a
 * changed palette counts from the next request on. One static source is handed to the core and
 * stays for the life of the process.
 */
#include "uikit/qt_theme_colours.h"

#include <QApplication>

namespace kovra {

namespace {

QColor PaletteColour(ThemeColour role) {
    const QPalette palette = QApplication::palette();
    switch (role) {
        case ThemeColour::Window:
            return palette.color(QPalette::Base);
        case ThemeColour::WindowFrame:
            return palette.color(QPalette::Dark);
        case ThemeColour::WindowText:
            return palette.color(QPalette::Text);
        case ThemeColour::Highlight:
        case ThemeColour::MenuHighlight:
            return palette.color(QPalette::Highlight);
        case ThemeColour::HighlightText:
            return palette.color(QPalette::HighlightedText);
        case ThemeColour::ButtonFace:
            return palette.color(QPalette::Button);
        case ThemeColour::GrayText:
            return palette.color(QPalette::Disabled, QPalette::Text);
        case ThemeColour::Light3D:
            return palette.color(QPalette::Midlight);
        case ThemeColour::HotLight:
            return palette.color(QPalette::Link);
        // lighter(160) multiplies the highlight's brightness by 1.6, so a black highlight stays
        // black.
        case ThemeColour::GradientActiveCaption:
            return palette.color(QPalette::Highlight).lighter(160);
    }
    return Qt::black;
}

}  // namespace

uint32_t QtPaletteThemeColours::ThemeRgb(ThemeColour role) const {
    // rgb() has the alpha in its top byte; the mask drops it, so 0xFF336699 becomes 0x336699.
    return PaletteColour(role).rgb() & 0xFFFFFF;
}

void InstallQtThemeColours() {
    static const QtPaletteThemeColours source;
    // The comma expression gives the static a value to initialise from, so only the first call
    // sets the source.
    static const bool installed = (SetThemeColourSource(&source), true);
    (void)installed;
}

}  // namespace kovra

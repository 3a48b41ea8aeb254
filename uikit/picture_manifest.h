#pragma once

// The picture manifest (resources/pictures/manifest.txt): every picture the
// program names, with the sizes it is rendered at and where it comes from.
// One data file read by the build's renderer, by PictureByName and by the
// tests. Plain C++, so that the renderer can share it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

struct PictureEntry {
    std::string Name;
    std::vector<int> Sizes;  // design sizes in pixels, each also rendered @2x
    std::string Source;      // FA, MI, SY, SVG or COLOUR
    std::string Glyph;       // hexadecimal code point, or a drawing's file name
    int Alpha = 100;         // percent of the coverage kept

    // Everything but COLOUR drawings is pure blue and tinted at run time.
    bool Tinted() const { return Source != "COLOUR"; }
    bool FromFont() const { return Source == "FA" || Source == "MI" || Source == "SY"; }
    uint32_t CodePoint() const;
};

// Throws std::runtime_error naming the line at fault.
std::vector<PictureEntry> ParsePictureManifest(std::string_view text);

// "NAME_32.png", or "NAME_32@2x.png" for the double-size render.
std::string PictureFileName(std::string_view name, int size, bool doubleSize);

}  // namespace kovra

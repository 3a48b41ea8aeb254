/*
 * Turns the manifest text into entries, one per line of five blank-separated fields, and builds
 * the file names of the renders. Parsing is all or nothing: the first bad line throws, so a caller
 * gets either every entry or none.
 */
#include "uikit/picture_manifest.h"

#include <sstream>
#include <stdexcept>

namespace kovra {

namespace {

// "16,32" gives {16, 32}; an empty item, as in "16,,32", makes stoi throw. The caller turns these
// exceptions into its own error with the line number.
std::vector<int> ParseSizes(const std::string& text) {
    std::vector<int> sizes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const int size = std::stoi(item);
        if (size < 1 || size > 1024) throw std::out_of_range("size");
        sizes.push_back(size);
    }
    if (sizes.empty()) throw std::invalid_argument("sizes");
    return sizes;
}

bool KnownSource(const std::string& source) {
    return source == "FA" || source == "MI" || source == "SY" || source == "SVG" ||
           source == "COLOUR";
}

}  // namespace

uint32_t PictureEntry::CodePoint() const {
    // The glyph is read in base 16, so "F00C" gives 61452; text that doesn't start as a
    // hexadecimal number throws.
    return FromFont() ? static_cast<uint32_t>(std::stoul(Glyph, nullptr, 16)) : 0;
}

std::vector<PictureEntry> ParsePictureManifest(std::string_view text) {
    std::vector<PictureEntry> entries;
    std::stringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the text file.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        PictureEntry entry;
        std::string sizes;
        std::string extra;
        try {
            if (!(fields >> entry.Name >> sizes >> entry.Source >> entry.Glyph >> entry.Alpha) ||
                (fields >> extra) || !KnownSource(entry.Source) || entry.Alpha < 1 ||
                entry.Alpha > 100) {
                throw std::invalid_argument("fields");
            }
            entry.Sizes = ParseSizes(sizes);
            // Called only for its exception: an unreadable font glyph fails here, not later when
            // it is drawn.
            entry.CodePoint();
        } catch (const std::exception&) {
            throw std::runtime_error("picture manifest, line " + std::to_string(number) + ": " +
                                     line);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string PictureFileName(std::string_view name, int size, bool doubleSize) {
    return std::string(name) + "_" + std::to_string(size) + (doubleSize ? "@2x" : "") + ".png";
}

}  // namespace kovra

/*
 * Scans the page line by line for tags built from the program's code and marker, and copies the
 * fixed-length text after a tag that is found. The search runs on an upper-cased copy while the
 * text is cut from the original line, so a position in one must mean the same place in the other.
 */
#include "updater/page_reading.h"

#include "foundation/text_rules.h"
#include "website/update_page.h"

namespace kovra::updater {

namespace {

// The characters after the tag in line, when the upper-cased line holds it.
bool After(std::string_view line, std::string_view upper, const std::string& tag, size_t length,
           std::string& found) {
    const size_t at = upper.find(tag);
    if (at == std::string_view::npos) return false;
    // substr stops at the end of the line, so a tag close to it gives a shorter or empty text.
    found = std::string(line.substr(at + tag.size(), length));
    return true;
}

}  // namespace

PackageOnPage ReadPackageOnPage(std::string_view page, std::string_view code,
                                std::string_view marker) {
    PackageOnPage package;
    if (code.empty()) return package;  // a program the installation did not set up
    const std::string nameTag = PackageTag(code);
    const std::string dateTag = DateTag(marker);
    const std::string checksumTag = ChecksumTag(marker);
    size_t start = 0;
    while (start < page.size()) {
        size_t end = page.find('\n', start);
        if (end == std::string_view::npos) end = page.size();
        std::string_view line = page.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string upper = UpperText(line);
        std::string found;
        if (After(line, upper, nameTag, 6, found))
            package.Name = std::string(code) + "_" + found + ".exe";
        // Without a marker the package can still be named, but Date and Sha256 stay empty.
        if (!marker.empty() && After(line, upper, dateTag, 18, found)) package.Date = found;
        if (!marker.empty() && After(line, upper, checksumTag, 64, found)) package.Sha256 = found;
        start = end + 1;
    }
    return package;
}

}  // namespace kovra::updater

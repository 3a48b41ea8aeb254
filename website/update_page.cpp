/*
 * Builds addresses and upper-cased tag texts, and reads a date by searching the page for such a
 * tag.
 */
#include "website/update_page.h"

#include "foundation/text_rules.h"

namespace kovra {

std::string PageAddress(std::string_view site) {
    return FileAddress(site, "index.htm");
}

std::string FileAddress(std::string_view site, std::string_view fileName) {
    // Drops every trailing slash, so "site//" still joins with one.
    while (!site.empty() && site.back() == '/')
        site.remove_suffix(1);
    return std::string(site) + "/" + std::string(fileName);
}

std::string DateTag(std::string_view marker) {
    // The closing quote keeps a date search from matching the SHA256 tag.
    return UpperText("<TD ID=\"" + std::string(marker) + "\">");
}

std::string ChecksumTag(std::string_view marker) {
    return DateTag(std::string(marker) + "SHA256");
}

std::string PackageTag(std::string_view code) {
    return UpperText("<A HREF=\"" + std::string(code) + "_");
}

std::optional<std::string> PublishedDate(std::string_view page, std::string_view marker) {
    const std::string tag = DateTag(marker);
    const size_t at = page.find(tag);
    if (at == std::string_view::npos) return std::nullopt;
    // Yields fewer than 10 characters, even none, when the page ends early.
    return std::string(page.substr(at + tag.size(), 10));
}

}  // namespace kovra

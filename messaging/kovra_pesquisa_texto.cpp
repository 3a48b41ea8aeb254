/*
 * Matches a search text against stored fields in a normalised form and maps a match back to stored
 * bytes. The text from NormalizedSearchText goes to SearchPosition, and the position found there
 * goes to StoredSpan, which walks the stored bytes and counts those that Kept accepts. Kept has to
 * drop exactly the bytes that SearchNormalize drops, or the spans shift.
 */
#include "messaging/kovra_pesquisa_texto.h"

#include "foundation/text_rules.h"

namespace kovra {

namespace {

// Whether a stored byte survives normalisation.
bool Kept(char c) {
    const auto folded = static_cast<unsigned char>(FoldAccent(c));
    return folded != 0 && folded <= 127;
}

}  // namespace

std::string SearchNormalize(std::string_view text) {
    return UpperText(FoldText(text, true, false));
}

std::string NormalizedSearchText(std::string_view typed) {
    return Trim(SearchNormalize(typed));
}

int32_t SearchPosition(std::string_view normalisedSearch, std::string_view field) {
    if (normalisedSearch.empty()) return 0;
    const std::string normalised = SearchNormalize(field);
    const size_t at = normalised.find(normalisedSearch);
    return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

std::vector<std::string> MessageLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        // A text that ends in a break gets a closing empty line: "a\n" gives "a" and "".
        if (start == text.size()) lines.emplace_back();
    }
    return lines;
}

StoredRange StoredSpan(std::string_view stored, int32_t position, int32_t length) {
    if (position < 1 || length < 1) return {};
    const int32_t firstKept = position - 1;
    const int32_t lastKept = firstKept + length - 1;
    int32_t kept = 0;
    int32_t first = -1;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (!Kept(stored[i])) continue;
        if (kept == firstKept) first = static_cast<int32_t>(i);
        // Stored 'A', a dropped byte, 'B': position 2, length 1 gives {2, 1}; position 1, length 2
        // gives {0, 3}.
        if (kept == lastKept) return {first, static_cast<int32_t>(i) - first + 1};
        ++kept;
    }
    return {};
}

}  // namespace kovra

#pragma once
// The text rules of the message search. Both the search text and every field
// go through SearchNormalize: accents folded, every byte that is then 0 or
// outside 7-bit ASCII dropped, then upper-cased; only the search text is
// trimmed. A field matches when the normalised search text occurs anywhere in
// the normalised field, and the match is recorded by its 1-based position in
// the normalised field.
//
// Because bytes are dropped, a position in the normalised text may lie to the
// left of the same letters in the stored text; StoredSpan maps a match back
// so that a display highlights the letters that matched.
//
// Thread rules: plain functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

std::string SearchNormalize(std::string_view text);
// The search text as the search keeps it: normalised, then trimmed.
std::string NormalizedSearchText(std::string_view typed);

// The 1-based position of the first occurrence of the normalised search text
// in the normalised field; 0 when it does not occur or the search text is
// empty (an empty text would otherwise match every field).
int32_t SearchPosition(std::string_view normalisedSearch, std::string_view field);

// The lines of a message text as stored, without their breaks (CR LF, a lone
// CR or a lone LF). An empty text has no lines.
std::vector<std::string> MessageLines(std::string_view text);

// Where a match at `position` (1-based, in the normalised field) over
// `length` normalised characters lies in the stored field: the 0-based first
// byte and the byte count, dropped bytes inside the match included. A match
// outside the field gives {0, 0}.
struct StoredRange {
    int32_t First = 0;
    int32_t Count = 0;
    bool operator==(const StoredRange&) const = default;
};
StoredRange StoredSpan(std::string_view stored, int32_t position, int32_t length);

}  // namespace kovra

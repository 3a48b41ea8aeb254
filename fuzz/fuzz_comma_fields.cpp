// The comma-field reader takes configuration and event lines from outside.
// Any bytes must be read without a fault, every field must be a piece of the
// input with quotes dropped, and fields past the end must be empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/comma_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the separator and whether quotes are honoured.
    const char separator = (data[0] & 1) ? ',' : ';';
    const bool quotes = (data[0] & 2) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t total = 0;
    int n = 1;
    for (; n <= 64; ++n) {
        const std::string field = kovra::FieldOf(n, text, separator, quotes);
        total += field.size();
        if (total > text.size()) __builtin_trap();
    }
    // There are at most as many fields as separators plus one.
    std::size_t separators = 0;
    for (char c : text)
        separators += c == separator;
    if (!kovra::FieldOf(static_cast<int>(separators) + 2, text, separator, quotes).empty()) {
        __builtin_trap();
    }
    return 0;
}

// SplitFields reads the data texts of every record that comes from the data
// server. Any bytes must split without a fault; and a list written by
// QuotedList must read back as the values it was given (minus the characters
// the writer removes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/comma_list.h"
#include "foundation/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool keepEmpty : {false, true}) {
        for (bool quotes : {false, true}) {
            std::size_t total = 0;
            for (const std::string& field : kovra::SplitFields(text, ',', keepEmpty, quotes)) {
                total += field.size();
            }
            if (total > text.size()) __builtin_trap();
        }
    }
    // Round trip: the input cut at every 0xFF byte gives the values.
    std::vector<std::string> values;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\xFF', from);
        if (end == std::string_view::npos) end = text.size();
        values.push_back(kovra::RemoveChars(text.substr(from, end - from), "\"\r\n|"));
        from = end + 1;
    }
    if (kovra::SplitFields(kovra::QuotedList("", values), ',', false, true) != values) {
        __builtin_trap();
    }
    return 0;
}

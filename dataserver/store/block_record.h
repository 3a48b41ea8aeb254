// One record of a record-block table, and the key rules that reads share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovra::server {

struct BlockRecord {
    std::int32_t Handle = 0;
    std::int32_t Id = 0;
    std::string Key;
    std::string Data;
};

// Keys that begin with ten digits (the reading records: message number, then
// "USR" and the user key) also answer prefix counts by what follows the
// digits: their alternate key is that rest followed by the digits. Empty for
// other keys.
std::string AlternateKey(std::string_view key);

// The smallest byte string greater than every string that begins with
// `prefix`; nothing when there is none (an empty prefix or all 0xFF bytes).
std::optional<std::string> PrefixUpperBound(std::string_view prefix);

}  // namespace kovra::server

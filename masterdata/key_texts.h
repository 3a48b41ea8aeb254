#pragma once
// Number texts used inside sort keys and index keys: a number right-aligned in
// a width with blanks, so that non-negative numbers sort by value. A number
// wider than the width is written whole rather than cut, so two different
// numbers never share a key.

#include <cstdint>
#include <string>

namespace kovra {

std::string RightAligned(int64_t value, int width);

}  // namespace kovra

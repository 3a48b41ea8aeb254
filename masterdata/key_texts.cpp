/*
 * Left-pads decimal text with blanks, sign included: -5 in width 4 gives two blanks and "-5".
 */
#include "masterdata/key_texts.h"

namespace kovra {

std::string RightAligned(int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) >= width) return digits;
    return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

}  // namespace kovra

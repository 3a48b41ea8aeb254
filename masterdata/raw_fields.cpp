/*
 * Reads and writes integers, flags and counted texts inside a raw record, at offsets the caller
 * supplies. Nothing here knows the record's size, so the caller must pass offsets whose whole
 * field lies inside it.
 */
#include "masterdata/raw_fields.h"

#include <algorithm>
#include <cstring>

namespace kovra::raw {

int32_t Int32At(const char* record, int32_t offset) {
    // Bytes are taken as unsigned, since a signed 0xFF would spread ones over the higher bytes
    // when widened. The bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    const auto* p = reinterpret_cast<const unsigned char*>(record + offset);
    const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(bits);
}

int16_t Int16At(const char* record, int32_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(record + offset);
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

bool FlagAt(const char* record, int32_t offset) {
    return record[offset] != 0;
}

std::string TextAt(const char* record, int32_t offset, int32_t capacity) {
    // A length byte of 200 with capacity 60 yields 60 characters; a negative capacity yields an
    // empty text.
    const int32_t length =
        std::min<int32_t>(static_cast<unsigned char>(record[offset]), std::max(capacity, 0));
    return std::string(record + offset + 1, static_cast<size_t>(length));
}

void SetInt32At(char* record, int32_t offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void SetInt16At(char* record, int32_t offset, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    record[offset] = static_cast<char>(bits & 0xFF);
    record[offset + 1] = static_cast<char>(bits >> 8);
}

void SetTextAt(char* record, int32_t offset, std::string_view text, int32_t capacity) {
    // The 255 limit keeps the length within its single byte. "AB" in capacity 5 is stored as 2,
    // 'A', 'B' and three zeros.
    const auto length = std::min<size_t>({text.size(), static_cast<size_t>(capacity), 255});
    record[offset] = static_cast<char>(length);
    if (length > 0) std::memcpy(record + offset + 1, text.data(), length);
    std::memset(record + offset + 1 + length, 0, static_cast<size_t>(capacity) - length);
}

}  // namespace kovra::raw

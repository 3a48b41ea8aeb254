/*
 * Reads and writes header fields at fixed offsets from the record pointer, the numbers through
 * memcpy and the key as a counted text. The views handed out point into the record itself, so they
 * are valid only while it stays in place.
 */
#include "dataclient/record_header.h"

#include <algorithm>
#include <cstring>

namespace kovra::record_header {
namespace {

int32_t ReadInt32(const char* at) {
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void WriteInt32(char* at, int32_t value) {
    std::memcpy(at, &value, sizeof value);
}

}  // namespace

int32_t Handle(const char* record) {
    return ReadInt32(record + kHandleOffset);
}

void SetHandle(char* record, int32_t handle) {
    WriteInt32(record + kHandleOffset, handle);
}

int32_t Id(const char* record) {
    return ReadInt32(record + kIdOffset);
}

void SetId(char* record, int32_t id) {
    WriteInt32(record + kIdOffset, id);
}

std::string_view Key(const char* record) {
    return CountedText(record + kKeyOffset);
}

void SetKey(char* record, std::string_view key) {
    SetCountedText(record + kKeyOffset, key, kKeyCapacity);
}

std::string_view CountedText(const char* field) {
    // Read as a signed char, a length of 200 could become -56 and then a huge size.
    return {field + 1, static_cast<unsigned char>(field[0])};
}

void SetCountedText(char* field, std::string_view text, int32_t capacity) {
    const size_t length = std::min<size_t>({text.size(), static_cast<size_t>(capacity), 255});
    field[0] = static_cast<char>(length);
    if (length > 0) std::memcpy(field + 1, text.data(), length);  // an empty view may be null
    // Clears what a longer earlier text left behind: capacity 20 and length 5 zero 15 bytes.
    std::memset(field + 1 + length, 0, static_cast<size_t>(capacity) - length);
}

}  // namespace kovra::record_header

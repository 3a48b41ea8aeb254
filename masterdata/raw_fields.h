#pragma once
// Fields of the office's raw fixed-length records (companies, users, profiles,
// company access): little-endian integers and counted texts (a length byte and
// up to `capacity` characters in a field of capacity + 1 bytes).
//
// The records come from the data server and were written by other programs, so
// a length byte larger than its field's capacity is read as the capacity: a
// text never runs into the next field. Records may sit at any byte offset, so
// every field is copied byte by byte.

#include <cstdint>
#include <string>
#include <string_view>

namespace kovra::raw {

int32_t Int32At(const char* record, int32_t offset);
int16_t Int16At(const char* record, int32_t offset);
bool FlagAt(const char* record, int32_t offset);
std::string TextAt(const char* record, int32_t offset, int32_t capacity);

void SetInt32At(char* record, int32_t offset, int32_t value);
void SetInt16At(char* record, int32_t offset, int16_t value);
// Longer texts are cut to the capacity; the rest of the field is zeroed.
void SetTextAt(char* record, int32_t offset, std::string_view text, int32_t capacity);

}  // namespace kovra::raw

#pragma once
// The header every record of a record-block table begins with: Handle (int32),
// Id (int32) and Key (a counted text: one length byte, up to 255 characters).
// Records sit back to back at any byte offset, so the fields are read and
// written by copying bytes, never through typed pointers.

#include <cstdint>
#include <string>
#include <string_view>

namespace kovra::record_header {

inline constexpr int32_t kHandleOffset = 0;
inline constexpr int32_t kIdOffset = 4;
inline constexpr int32_t kKeyOffset = 8;
inline constexpr int32_t kKeyCapacity = 255;
inline constexpr int32_t kSize = kKeyOffset + 1 + kKeyCapacity;

int32_t Handle(const char* record);
void SetHandle(char* record, int32_t handle);
int32_t Id(const char* record);
void SetId(char* record, int32_t id);
std::string_view Key(const char* record);
// Texts longer than 255 characters are cut.
void SetKey(char* record, std::string_view key);

// Counted texts of any capacity inside a record (tables keep theirs the same way).
std::string_view CountedText(const char* field);
void SetCountedText(char* field, std::string_view text, int32_t capacity);

}  // namespace kovra::record_header

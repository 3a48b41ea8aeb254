#pragma once
// Where the messaging system keeps its files on the data server, and the user
// key: the identity stored in conversations, messages and reading records.

#include <cstdint>
#include <string>
#include <string_view>

namespace kovra {

// Relative to the data server's root.
inline constexpr std::string_view kKovraFolder = "Kovra";

// A name beginning with a backslash appended to the messaging folder.
std::string KovraFile(std::string_view name);

inline constexpr std::string_view kUserKeyPrefix = "USRCTB";
inline constexpr int32_t kUserKeyLength = 11;

// "USRCTB" and the number in 5 zero-padded digits; empty for a number that is
// not positive or does not fit in 5 digits (the office's user numbers are
// 5-character texts, and every user field of the messaging records holds 11).
std::string UserKey(int32_t number);

}  // namespace kovra

// The access token that a client proves itself with: 23 upper-case letters
// and digits, drawn from the operating system's cryptographic source when an
// office is created. No token is built into any program.
#pragma once

#include <string>
#include <string_view>

namespace kovra::server {

inline constexpr std::size_t kAccessTokenLength = 23;

// Throws std::runtime_error when the random source cannot be read.
std::string DrawAccessToken();

bool IsWellFormedAccessToken(std::string_view token);

// Compares without an early exit, so the time taken does not tell an attacker
// how many leading characters of a guess were right.
bool SameAccessToken(std::string_view expected, std::string_view offered);

}  // namespace kovra::server

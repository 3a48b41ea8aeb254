#pragma once
// The check every program makes of a data server it has just been accepted
// by: the name it answered must be the installation's expected name exactly
// (letter case counts), and its version must not be older than the oldest
// one the programs work with.

#include <string>
#include <string_view>

namespace kovra {

inline constexpr double kMinimumServerVersion = 20200416;

// A version as the messages write it: two decimals after a point.
std::string VersionText(double version);

// Empty when the server passes; else the error to show. An empty expected
// name is not checked (an installation that names no server).
std::string ServerRefusal(std::string_view serverName, double serverVersion,
                          std::string_view expectedName);

}  // namespace kovra

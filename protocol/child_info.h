// The child-block info line of a record-block reply: how many records a child block holds
// on the data server and when it last changed.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovra {

inline constexpr std::string_view kChildInfoMarker = "BLOCOFILHO";

struct tRegDadosCompartilhados {
    int32_t ChildCount = 0;
    double ChildStamp = 0.0;  // day count since 30 December 1899

    // Leaves the info unchanged unless the line begins with the marker; answers whether
    // it read the line.
    bool ParseChildInfo(std::string_view line);
};

}  // namespace kovra

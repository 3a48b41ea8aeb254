// The bytes that open and close every frame on the connection. A frame is the start
// marker, the compressed message and the end marker, with no length field; frames follow
// one another without separators, in both directions.
#pragma once

#include <string_view>

#include "protocol/data_block.h"

namespace kovra {

inline constexpr std::string_view kFrameStartMarker = "$INICIONRVPCSOCK200$";
inline constexpr std::string_view kFrameEndMarker = "#FIMNRVPCSOCK200#";
inline constexpr size_t kFrameMarkersSize = kFrameStartMarker.size() + kFrameEndMarker.size();

// Fills a byte block with start marker, message and end marker: the plain layout that
// tSDProtComSocket::PackFrame compresses.
void LayOutPlainFrame(std::string_view message, tBlocoDados& plain);

// The message between the markers of a plain or packed frame held in a byte block; empty
// when the block is too short to hold both markers.
std::string_view FrameMessage(const tBlocoDados& frame);

}  // namespace kovra

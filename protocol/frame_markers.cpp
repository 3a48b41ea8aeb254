/*
 * Builds and reads the marker-message-marker layout in a byte block, using the fixed marker
 * lengths as offsets.
 */
#include "protocol/frame_markers.h"

#include <cstring>

namespace kovra {

namespace {
void Put(char* at, std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}
}  // namespace

void LayOutPlainFrame(std::string_view message, tBlocoDados& plain) {
    const size_t size = kFrameMarkersSize + message.size();
    // Emptied first, so an oversized message leaves no earlier frame behind.
    plain.SetCountUninitialized(0);
    if (size > static_cast<size_t>(tBlocoDados::kMaxStorageBytes)) return;
    plain.ResizeUninitialized(static_cast<int32_t>(size));
    if (static_cast<size_t>(plain.Count()) != size) return;
    Put(plain.Data(), kFrameStartMarker);
    Put(plain.Data() + kFrameStartMarker.size(), message);
    Put(plain.Data() + kFrameStartMarker.size() + message.size(), kFrameEndMarker);
}

// The view points into the block's storage and the markers are not compared. The markers take 20
// and 17 bytes, so a 40-byte frame yields 3 bytes from offset 20.
std::string_view FrameMessage(const tBlocoDados& frame) {
    const size_t size = static_cast<size_t>(frame.Count());
    if (size < kFrameMarkersSize) return {};
    return {frame.Data() + kFrameStartMarker.size(), size - kFrameMarkersSize};
}

}  // namespace kovra

#include "protocol/frame_markers.h"

#include <cstdint>
#include <cstring>

namespace kovra {

namespace {
void Put(char* at, std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}

constexpr size_t kLanes = 16;
using Lanes = unsigned char __attribute__((vector_size(kLanes)));

Lanes LoadLanes(const char* at) {
    Lanes lanes;
    std::memcpy(&lanes, at, kLanes);
    return lanes;
}

Lanes Splat(char c) {
    Lanes lanes;
    for (size_t i = 0; i < kLanes; ++i)
        lanes[i] = static_cast<unsigned char>(c);
    return lanes;
}

bool AnyLane(const Lanes& lanes) {
    uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

bool MatchesAt(const char* at, std::string_view marker) {
    return std::memcmp(at, marker.data(), marker.size()) == 0;
}
}  // namespace

size_t FindMarker(std::string_view bytes, std::string_view marker) {
    const size_t length = marker.size();
    if (length < 2 || bytes.size() < length) return bytes.find(marker);
    const char* data = bytes.data();
    const size_t starts = bytes.size() - length + 1;  // positions a marker may start at
    const Lanes first = Splat(marker.front());
    const Lanes last = Splat(marker.back());
    size_t at = 0;
    for (; at + kLanes <= starts; at += kLanes) {
        const Lanes candidates =
            (LoadLanes(data + at) == first) & (LoadLanes(data + at + length - 1) == last);
        if (!AnyLane(candidates)) continue;
        for (size_t lane = 0; lane < kLanes; ++lane) {
            if (candidates[lane] != 0 && MatchesAt(data + at + lane, marker)) return at + lane;
        }
    }
    for (; at < starts; ++at) {
        if (MatchesAt(data + at, marker)) return at;
    }
    return std::string_view::npos;
}

void LayOutPlainFrame(std::string_view message, tBlocoDados& plain) {
    const size_t size = kFrameMarkersSize + message.size();
    plain.SetCountUninitialized(0);
    if (size > static_cast<size_t>(tBlocoDados::kMaxStorageBytes)) return;
    plain.ResizeUninitialized(static_cast<int32_t>(size));
    if (static_cast<size_t>(plain.Count()) != size) return;
    Put(plain.Data(), kFrameStartMarker);
    Put(plain.Data() + kFrameStartMarker.size(), message);
    Put(plain.Data() + kFrameStartMarker.size() + message.size(), kFrameEndMarker);
}

std::string_view FrameMessage(const tBlocoDados& frame) {
    const size_t size = static_cast<size_t>(frame.Count());
    if (size < kFrameMarkersSize) return {};
    return {frame.Data() + kFrameStartMarker.size(), size - kFrameMarkersSize};
}

}  // namespace kovra

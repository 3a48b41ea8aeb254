#include "dataserver/frame_channel.h"

#include <cstring>

#include "protocol/frame_markers.h"

namespace kovra::server {

namespace {

bool CopyInto(tBlocoDados& block, std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(tBlocoDados::kMaxStorageBytes)) return false;
    block.Resize(static_cast<int32_t>(bytes.size()));
    if (static_cast<std::size_t>(block.Count()) != bytes.size()) return false;
    if (!bytes.empty()) std::memcpy(block.Data(), bytes.data(), bytes.size());
    return true;
}

std::string_view View(const tBlocoDados& block) {
    return {block.Data(), static_cast<std::size_t>(block.Count())};
}

}  // namespace

FrameChannel::FrameChannel(std::size_t receiveLimit, std::size_t unpackLimit)
    : received_(receiveLimit) {
    zip_.SetUnpackLimit(unpackLimit);
}

void FrameChannel::Append(const char* bytes, std::size_t count) {
    received_.Append(bytes, count);
}

FrameChannel::Taken FrameChannel::TakeMessage(std::string_view& message) {
    message = {};
    auto packed = received_.PeekFrame();
    if (!packed) return Taken::Nothing;
    bool unpacked = CopyInto(zip_.Packed(), *packed) && zip_.Unpack();
    received_.DropFrame();
    if (!unpacked) return Taken::Damaged;
    message = View(zip_.Plain());
    return Taken::Message;
}

bool FrameChannel::PackMessage(std::string_view message, std::string& wire) {
    if (message.empty() || !CopyInto(zip_.Plain(), message) || !zip_.Pack()) return false;
    auto packed = View(zip_.Packed());
    wire.reserve(wire.size() + packed.size() + kFrameMarkersSize);
    wire += kFrameStartMarker;
    wire += packed;
    wire += kFrameEndMarker;
    return true;
}

}  // namespace kovra::server

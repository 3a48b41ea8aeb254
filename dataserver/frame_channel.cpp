/*
 * Turns received bytes into plain messages and replies into compressed frames for one connection.
 * Append collects bytes, and TakeMessage, called until it answers Nothing, unpacks one frame at a
 * time into a block that the returned view points into. PackMessage compresses directly into the
 * WireBytes buffer between two markers, reserving the worst case first and cutting it to the real
 * size afterwards.
 */
#include "dataserver/frame_channel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "protocol/frame_markers.h"

namespace kovra::server {

namespace {

std::string_view View(const tBlocoDados& block) {
    return {block.Data(), static_cast<std::size_t>(block.Count())};
}

}  // namespace

FrameChannel::FrameChannel(std::size_t receiveLimit, std::size_t unpackLimit, int windowLog)
    : received_(receiveLimit) {
    zip_.SetUnpackLimit(unpackLimit);
    zip_.SetWindowLogMax(windowLog);
}

void FrameChannel::ReleaseLargeBuffers(std::size_t keep) {
    zip_.ReleaseLargeBuffers(keep);
    received_.ReleaseLargeBuffer(keep);
}

void FrameChannel::Append(const char* bytes, std::size_t count) {
    received_.Append(bytes, count);
}

FrameChannel::Taken FrameChannel::TakeMessage(std::string_view& message) {
    message = {};
    auto packed = received_.PeekFrame();
    if (!packed) return Taken::Nothing;
    // Straight from the receive buffer into the plain block.
    bool unpacked = zip_.UnpackTo(*packed, zip_.Plain(), 0, 0);
    // Dropped only after unpacking, because packed points into the receive buffer. A damaged frame
    // is dropped too, so the next call moves past it.
    received_.DropFrame();
    if (!unpacked) return Taken::Damaged;
    message = View(zip_.Plain());
    return Taken::Message;
}

bool FrameChannel::PackMessage(std::string_view message, std::string& wire) {
    WireBytes framed;
    if (!PackMessage(message, {}, framed)) return false;
    wire.append(framed.Data(), framed.Size());
    return true;
}

bool FrameChannel::PackMessage(std::string_view head, std::string_view rest, WireBytes& wire) {
    const std::size_t size = head.size() + rest.size();
    if (size == 0) return false;
    // A count of held bytes, not an offset: it stays right even if Extend moves the bytes down,
    // and it restores the buffer when packing fails.
    const std::size_t before = wire.Size();
    char* at = wire.Extend(kFrameMarkersSize + TZipDataModule::PackBound(size));
    const std::size_t packed = zip_.PackTo(head, rest, at + kFrameStartMarker.size());
    if (packed == 0) {
        wire.Truncate(before);
        return false;
    }
    std::memcpy(at, kFrameStartMarker.data(), kFrameStartMarker.size());
    std::memcpy(at + kFrameStartMarker.size() + packed, kFrameEndMarker.data(),
                kFrameEndMarker.size());
    wire.Truncate(before + kFrameMarkersSize + packed);
    return true;
}

char* WireBytes::Extend(std::size_t count) {
    // With capacity 100, front 60 and end 90, a request for 30 moves the 30 held bytes down and
    // ends at 60, without a new allocation. Pointers from earlier calls are no longer valid then.
    if (size_ + count > capacity_ && head_ > 0) {
        std::memmove(bytes_.get(), bytes_.get() + head_, size_ - head_);
        size_ -= head_;
        head_ = 0;
    }
    const std::size_t need = size_ + count;
    if (need > capacity_) {
        const std::size_t capacity = std::max(need, capacity_ + capacity_ / 2);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
        bytes_ = std::move(grown);
        capacity_ = capacity;
    }
    char* at = bytes_.get() + size_;
    size_ = need;
    return at;
}

void WireBytes::Release() {
    bytes_.reset();
    head_ = size_ = capacity_ = 0;
}

void WireBytes::Truncate(std::size_t count) {
    // The count is measured from the front, while size_ is measured from the start of the memory,
    // hence the sum.
    size_ = std::min(size_, head_ + count);
}

void WireBytes::EraseFront(std::size_t count) {
    head_ += std::min(count, Size());
    if (head_ == size_) head_ = size_ = 0;
}

void WireBytes::Swap(WireBytes& other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(head_, other.head_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

}  // namespace kovra::server

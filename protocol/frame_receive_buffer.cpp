#include "protocol/frame_receive_buffer.h"

#include <algorithm>
#include <cstring>

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_getFrameHeader tells "still arriving" from garbage
#include <zstd.h>
#include <zstd_errors.h>

#include "protocol/frame_markers.h"

namespace kovra {

namespace {

constexpr size_t kStartSize = kFrameStartMarker.size();
constexpr size_t kEndSize = kFrameEndMarker.size();
// Consumed bytes are moved out only once they are this many and outnumber those left.
constexpr size_t kCompactAfter = size_t{64} << 10;
// A drained buffer that grew past this gives the memory back (several pieces of a file
// in flight stay below it).
constexpr size_t kKeepCapacity = size_t{4} << 20;
constexpr int32_t kDrainedCapacity = 64 << 10;

// True when the bytes at `at` (as many as there are, up to the marker's length) match the
// beginning of the marker.
bool StartsLike(const char* at, size_t available, std::string_view marker) {
    return std::memcmp(at, marker.data(), std::min(available, marker.size())) == 0;
}

}  // namespace

FrameReceiveBuffer::FrameReceiveBuffer(size_t limit) : limit_(limit) {}

std::string_view FrameReceiveBuffer::Held(size_t from) const {
    return {bytes_.Data() + from, Size() - from};
}

void FrameReceiveBuffer::SetLimit(size_t limit) {
    limit_ = limit;
    if (HeldBytes() > limit_) EnforceLimit();
}

void FrameReceiveBuffer::Append(const char* bytes, size_t count) {
    char* room = AppendRoom(count);
    if (room == nullptr) return;
    std::memcpy(room, bytes, count);
    Appended(count);
}

char* FrameReceiveBuffer::AppendRoom(size_t count) {
    if (count == 0) return nullptr;
    const size_t maxBytes = static_cast<size_t>(tBlocoDados::kMaxStorageBytes);
    if (Size() + count > static_cast<size_t>(bytes_.Capacity())) Compact(true);
    const size_t need = Size() + count;
    if (need > maxBytes) return nullptr;  // far past any limit: nothing sane can come of it
    if (need > static_cast<size_t>(bytes_.Capacity())) {
        const size_t grown = static_cast<size_t>(bytes_.Capacity()) * 3 / 2;
        bytes_.SetCapacity(static_cast<int32_t>(std::min(maxBytes, std::max(need, grown))));
        if (static_cast<size_t>(bytes_.Capacity()) < need) {  // the block reported it
            head_ = 0;
            startSearch_ = 0;
            ForgetCandidate();
            return nullptr;
        }
    }
    return bytes_.Data() + Size();
}

void FrameReceiveBuffer::Appended(size_t count) {
    if (count == 0) return;
    const size_t room = static_cast<size_t>(bytes_.Capacity()) - Size();
    bytes_.SetCountUninitialized(static_cast<int32_t>(Size() + std::min(count, room)));
    if (HeldBytes() > limit_) EnforceLimit();
}

std::optional<std::string_view> FrameReceiveBuffer::PeekFrame() {
    if (!frameEnd_) {
        if (HeldBytes() == 0 || !FindStart()) return std::nullopt;
        size_t end = 0;
        switch (ClassifyBody(*start_ + kStartSize, end, walk_)) {
            case BodyState::kComplete:
                frameEnd_ = end;
                break;
            case BodyState::kIncomplete:
                // Damage in a block header looks like a frame still arriving; a further
                // frame after an end marker shows that this one will never complete.
                ScanEndMarkers(true);
                if (!nextFrameSeen_ || !firstEnd_) return std::nullopt;
                frameEnd_ = *firstEnd_ + kEndSize;
                break;
            case BodyState::kNotZstd:
                ScanEndMarkers(false);
                if (!firstEnd_) return std::nullopt;
                frameEnd_ = *firstEnd_ + kEndSize;
                break;
        }
    }
    const size_t body = *start_ + kStartSize;
    return std::string_view(bytes_.Data() + body, *frameEnd_ - kEndSize - body);
}

void FrameReceiveBuffer::DropFrame() {
    if (!frameEnd_) return;
    head_ = *frameEnd_;
    startSearch_ = head_;
    ForgetCandidate();
    Compact(false);
}

bool FrameReceiveBuffer::FindStart() {
    if (start_) return true;
    const size_t from = std::max(head_, startSearch_);
    const size_t found = Held(from).find(kFrameStartMarker);
    if (found == std::string_view::npos) {
        // A start marker may be cut at the end; look at those bytes again next time.
        startSearch_ = std::max(from, Size() - std::min(Size(), kStartSize - 1));
        return false;
    }
    start_ = from + found;
    head_ = *start_;  // bytes before a start marker are never part of a frame
    endScan_ = *start_ + kStartSize;
    firstEnd_.reset();
    nextFrameSeen_ = false;
    return true;
}

// Whether the bytes from `body` on hold a whole zstd frame closed by an end marker, the
// beginning of one, or something else.
FrameReceiveBuffer::BodyState FrameReceiveBuffer::ClassifyBody(size_t body, size_t& frameEnd,
                                                               FrameWalk& walk) {
    const BodyState walked = WalkBlocks(body, walk);
    if (walked != BodyState::kComplete) return walked;
    const size_t end = *walk.End;
    if (end > Size()) return BodyState::kIncomplete;
    const size_t tail = Size() - end;
    if (!StartsLike(bytes_.Data() + end, tail, kFrameEndMarker)) return BodyState::kNotZstd;
    if (tail < kEndSize) return BodyState::kIncomplete;
    frameEnd = end + kEndSize;
    return BodyState::kComplete;
}

// Walks the frame's header and block headers from where the last walk stopped; complete
// once the last block is held (walk.End then says where the frame ends).
FrameReceiveBuffer::BodyState FrameReceiveBuffer::WalkBlocks(size_t body, FrameWalk& walk) {
    if (walk.Body != body) {
        walk = {};
        walk.Body = body;
        walk.At = body;
    }
    if (walk.End) return BodyState::kComplete;
    const char* data = bytes_.Data();
    if (!walk.HeaderRead) {
        const size_t available = Size() - body;
        if (available == 0) return BodyState::kIncomplete;
        ZSTD_frameHeader header{};
        const size_t headerResult = ZSTD_getFrameHeader(&header, data + body, available);
        if (ZSTD_isError(headerResult)) return BodyState::kNotZstd;
        if (headerResult > 0) return BodyState::kIncomplete;
        if (header.frameType != ZSTD_frame) {
            // A skippable frame: its size is in its header.
            const size_t size = ZSTD_findFrameCompressedSize(data + body, available);
            if (ZSTD_isError(size)) {
                return ZSTD_getErrorCode(size) == ZSTD_error_srcSize_wrong ? BodyState::kIncomplete
                                                                           : BodyState::kNotZstd;
            }
            walk.End = body + size;
            return BodyState::kComplete;
        }
        walk.HeaderRead = true;
        walk.Checksum = header.checksumFlag != 0;
        walk.At = body + header.headerSize;
    }
    constexpr size_t kBlockHeader = 3;
    while (Size() - walk.At >= kBlockHeader) {
        const auto* at = reinterpret_cast<const unsigned char*>(data + walk.At);
        const uint32_t blockHeader = at[0] | (at[1] << 8) | (static_cast<uint32_t>(at[2]) << 16);
        const bool last = (blockHeader & 1) != 0;
        const uint32_t type = (blockHeader >> 1) & 3;
        const size_t size = blockHeader >> 3;
        if (type == 3 || size > ZSTD_BLOCKSIZE_MAX) return BodyState::kNotZstd;
        const size_t content = type == 1 ? 1 : size;  // an RLE block holds one byte
        if (Size() - walk.At - kBlockHeader < content) return BodyState::kIncomplete;
        ++blocksWalked_;
        walk.At += kBlockHeader + content;
        if (last) {
            walk.End = walk.At + (walk.Checksum ? 4 : 0);
            return BodyState::kComplete;
        }
    }
    return BodyState::kIncomplete;
}

// Finds the first end marker after the start marker, resuming where the last scan stopped.
// With lookForNextFrame it goes on until an end marker is followed by a start marker and a
// whole frame: only that shows the frame being looked at is damaged, since its compressed
// bytes may hold the markers themselves.
void FrameReceiveBuffer::ScanEndMarkers(bool lookForNextFrame) {
    size_t from = std::max(endScan_, *start_ + kStartSize);
    for (;;) {
        const size_t found = Held(from).find(kFrameEndMarker);
        if (found == std::string_view::npos) {
            endScan_ = std::max(from, Size() - std::min(Size() - from, kEndSize - 1));
            return;
        }
        const size_t marker = from + found;
        if (!firstEnd_) firstEnd_ = marker;
        endScan_ = marker;
        if (!lookForNextFrame) return;
        const size_t after = marker + kEndSize;
        const size_t available = Size() - after;
        if (StartsLike(bytes_.Data() + after, available, kFrameStartMarker)) {
            if (available < kStartSize) return;  // decided when more bytes come
            size_t nextEnd = 0;
            const BodyState next = ClassifyBody(after + kStartSize, nextEnd, nextWalk_);
            if (next == BodyState::kIncomplete) return;
            if (next == BodyState::kComplete) {
                nextFrameSeen_ = true;
                return;
            }
        }
        from = marker + 1;
    }
}

void FrameReceiveBuffer::ForgetCandidate() {
    walk_ = {};
    nextWalk_ = {};
    start_.reset();
    firstEnd_.reset();
    frameEnd_.reset();
    nextFrameSeen_ = false;
    endScan_ = 0;
}

// Past the limit only the last start marker and what follows it can still become a frame
// that fits; when even that is too long, only bytes that may open a start marker are kept.
void FrameReceiveBuffer::EnforceLimit() {
    const std::string_view held = Held(head_);
    const size_t last = held.rfind(kFrameStartMarker);
    if (last != std::string_view::npos && held.size() - last <= limit_) {
        head_ += last;
    } else {
        head_ = Size() - std::min(held.size(), kStartSize - 1);
    }
    startSearch_ = head_;
    ForgetCandidate();
    Compact(true);
}

void FrameReceiveBuffer::Compact(bool always) {
    const size_t held = HeldBytes();
    if (held == 0) {
        bytes_.SetCountUninitialized(0);
        if (static_cast<size_t>(bytes_.Capacity()) > kKeepCapacity) {
            bytes_.SetCapacity(kDrainedCapacity);
        }
        head_ = 0;
        startSearch_ = 0;
        return;
    }
    if (head_ == 0 || (!always && (head_ < kCompactAfter || head_ < held))) return;
    const size_t shift = head_;
    std::memmove(bytes_.Data(), bytes_.Data() + shift, held);
    bytes_.SetCountUninitialized(static_cast<int32_t>(held));
    auto shifted = [shift](size_t at) { return at > shift ? at - shift : 0; };
    head_ = 0;
    startSearch_ = shifted(startSearch_);
    endScan_ = shifted(endScan_);
    if (start_) start_ = *start_ - shift;
    if (firstEnd_) firstEnd_ = *firstEnd_ - shift;
    if (frameEnd_) frameEnd_ = *frameEnd_ - shift;
    for (FrameWalk* walk : {&walk_, &nextWalk_}) {
        if (!walk->Body || *walk->Body < shift) {
            *walk = {};
            continue;
        }
        walk->Body = *walk->Body - shift;
        walk->At -= shift;
        if (walk->End) walk->End = *walk->End - shift;
    }
}

void FrameReceiveBuffer::ReleaseLargeBuffer(size_t keep) {
    if (HeldBytes() > 0 || static_cast<size_t>(bytes_.Capacity()) <= keep) return;
    bytes_.SetCountUninitialized(0);
    bytes_.SetCapacity(kDrainedCapacity);
    head_ = 0;
    startSearch_ = 0;
    ForgetCandidate();
}

}  // namespace kovra

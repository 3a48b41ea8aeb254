// FrameReceiveBuffer: the bytes received and not yet taken out as frames, and the rules
// that find where the next frame begins and ends.
//
// A frame begins at the first start marker. Its end is found from the compressed data
// itself when that is a well-formed zstd frame: the end marker right after the zstd frame
// closes it, so an end marker that happens to sit inside the compressed bytes does not cut
// the message. While such a frame is still arriving the buffer waits for it, unless a whole
// further frame already follows an end marker: then the frame's own header was damaged.
// Bytes that are not a zstd frame (damage, garbage) end at the first end marker after the
// start marker.
//
// The blocks of a frame still arriving are walked once: each read continues
// from the block where the last one stopped, so a frame costs time linear in
// its size however it is cut into reads.
//
// Frames are taken from a read offset and the buffer is compacted now and then, so taking
// many frames out of one large read does not copy the rest once per frame. The buffer never
// holds more than its limit of unframed bytes: past it, bytes before the last start marker
// are dropped.
//
// Thread rules: none; tSDProtComSocket holds its receive lock around every call.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "protocol/data_block.h"

namespace kovra {

class FrameReceiveBuffer {
  public:
    explicit FrameReceiveBuffer(size_t limit);

    void Append(const char* bytes, size_t count);
    // Room for count more bytes at the end, for a read to fill; Appended(n) then keeps
    // the first n of them. nullptr when the buffer cannot take that many. Nothing else
    // may be called in between.
    char* AppendRoom(size_t count);
    void Appended(size_t count);
    // The compressed part of the next complete frame, valid until DropFrame or Append;
    // nothing while no complete frame is held.
    std::optional<std::string_view> PeekFrame();
    // Drops the frame PeekFrame answered and every byte before it.
    void DropFrame();

    size_t HeldBytes() const { return Size() - head_; }
    // Block headers read to find where frames end: a frame arriving in many
    // reads is walked once, from where the last read left off.
    size_t BlocksWalked() const { return blocksWalked_; }
    // Gives back the memory past `keep` bytes when nothing is held.
    void ReleaseLargeBuffer(size_t keep);
    size_t Limit() const { return limit_; }
    void SetLimit(size_t limit);

  private:
    enum class BodyState { kComplete, kIncomplete, kNotZstd };

    size_t Size() const { return static_cast<size_t>(bytes_.Count()); }
    std::string_view Held(size_t from) const;
    bool FindStart();
    // How far the blocks of one zstd frame have been walked.
    struct FrameWalk {
        std::optional<size_t> Body;  // where the frame's bytes begin
        size_t At = 0;               // the next block header (or the frame header)
        bool HeaderRead = false;
        bool Checksum = false;
        std::optional<size_t> End;  // one past the frame, once its last block is seen
    };

    BodyState ClassifyBody(size_t body, size_t& frameEnd, FrameWalk& walk);
    BodyState WalkBlocks(size_t body, FrameWalk& walk);
    void ScanEndMarkers(bool lookForNextFrame);
    void ForgetCandidate();
    void EnforceLimit();
    void Compact(bool always);

    tBlocoDados bytes_{1};
    size_t limit_;
    size_t head_ = 0;         // first byte not yet taken out
    size_t startSearch_ = 0;  // no start marker begins before this
    // The frame being looked at: its start marker, where the end-marker scan resumes, the
    // first end marker after it, and whether another frame was seen to follow an end marker.
    std::optional<size_t> start_;
    size_t endScan_ = 0;
    std::optional<size_t> firstEnd_;
    bool nextFrameSeen_ = false;
    std::optional<size_t> frameEnd_;  // one past the end marker of the frame answered
    FrameWalk walk_;                  // of the frame being looked at
    FrameWalk nextWalk_;              // of a frame seen to follow one of its end markers
    size_t blocksWalked_ = 0;
};

}  // namespace kovra

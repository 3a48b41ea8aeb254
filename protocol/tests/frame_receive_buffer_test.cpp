#include "protocol/frame_receive_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/frame_markers.h"

namespace kovra {
namespace {

// A zstd frame of `blocks` raw blocks of one byte each, without content size
// or checksum: the most block headers a frame of its size can hold.
std::string FrameOfTinyBlocks(std::size_t blocks) {
    std::string frame = {'\x28', '\xB5', '\x2F', '\xFD', '\x00', '\x00'};  // magic, header, window
    for (std::size_t i = 0; i < blocks; ++i) {
        const unsigned header = (1u << 3) | (i + 1 == blocks ? 1u : 0u);  // raw, size 1
        frame += static_cast<char>(header & 0xFF);
        frame += static_cast<char>((header >> 8) & 0xFF);
        frame += static_cast<char>((header >> 16) & 0xFF);
        frame += 'x';
    }
    return frame;
}

TEST(FrameReceiveBuffer, AFrameArrivingInManyReadsIsWalkedOnce) {
    constexpr std::size_t kBlocks = 20000;
    const std::string wire =
        std::string(kFrameStartMarker) + FrameOfTinyBlocks(kBlocks) + std::string(kFrameEndMarker);
    FrameReceiveBuffer buffer(std::size_t{64} << 20);
    std::size_t frames = 0;
    for (std::size_t at = 0; at < wire.size(); at += 7) {
        buffer.Append(wire.data() + at, std::min<std::size_t>(7, wire.size() - at));
        if (buffer.PeekFrame()) {
            ++frames;
            buffer.DropFrame();
        }
    }
    EXPECT_EQ(frames, 1u);
    EXPECT_EQ(buffer.BlocksWalked(), kBlocks) << "blocks were walked again on later reads";
}

TEST(FrameReceiveBuffer, AFrameCutAfterABlockHeaderCompletesWhenTheRestArrives) {
    const std::string frame = FrameOfTinyBlocks(3);
    const std::string wire = std::string(kFrameStartMarker) + frame + std::string(kFrameEndMarker);
    FrameReceiveBuffer buffer(1 << 20);
    const std::size_t cut = kFrameStartMarker.size() + 6 + 5;  // inside the second block
    buffer.Append(wire.data(), cut);
    EXPECT_FALSE(buffer.PeekFrame());
    buffer.Append(wire.data() + cut, wire.size() - cut);
    auto taken = buffer.PeekFrame();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, frame);
}

}  // namespace
}  // namespace kovra

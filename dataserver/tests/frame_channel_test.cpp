/*
 * Sends messages from a packing channel to a receiving one and checks what comes out when the
 * bytes arrive split, damaged, inflated past a limit or without a frame. Frame packs a message
 * into wire bytes, Append gives them to the receiver in pieces the test chooses, and TakeAll
 * drains it until nothing complete is left. Tests that pack use a separate channel to receive, so
 * the two ends share nothing but the bytes.
 */
#include "dataserver/frame_channel.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <string>
#include <utility>
#include <vector>

#include "protocol/frame_markers.h"

namespace kovra::server {
namespace {

constexpr std::size_t kLimit = 1 << 20;

// A failed pack is recorded as a test failure but does not stop the test, which goes on with
// whatever wire holds.
std::string Frame(FrameChannel& packer, std::string_view message) {
    std::string wire;
    EXPECT_TRUE(packer.PackMessage(message, wire));
    return wire;
}

// Damaged does not end the loop, so messages behind a bad frame are still collected. Without a
// counter the damage is dropped silently. Each message is copied because the view is overwritten
// by the next TakeMessage.
std::vector<std::string> TakeAll(FrameChannel& channel, int* damaged = nullptr) {
    std::vector<std::string> messages;
    std::string_view message;
    for (;;) {
        auto taken = channel.TakeMessage(message);
        if (taken == FrameChannel::Taken::Nothing) break;
        if (taken == FrameChannel::Taken::Damaged) {
            if (damaged) ++*damaged;
            continue;
        }
        messages.emplace_back(message);
    }
    return messages;
}

TEST(FrameChannel, FramesArrivingTogetherOrInPiecesComeOutInOrder) {
    FrameChannel packer(kLimit, kLimit), receiver(kLimit, kLimit);
    std::string big(100000, 'x');
    auto wire = Frame(packer, "first") + Frame(packer, big) + Frame(packer, "third");
    // Seven bytes hold no complete frame, so nothing may come out yet; the loop below continues
    // from byte 7.
    receiver.Append(wire.data(), 7);
    EXPECT_TRUE(TakeAll(receiver).empty());
    std::vector<std::string> got;
    for (std::size_t at = 7; at < wire.size(); at += 1000) {
        receiver.Append(wire.data() + at, std::min<std::size_t>(1000, wire.size() - at));
        for (auto& m : TakeAll(receiver))
            got.push_back(m);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"first", big, "third"}));
    EXPECT_EQ(receiver.HeldBytes(), 0u);
}

TEST(FrameChannel, DamagedFrameIsReportedAndTheNextStillComesOut) {
    FrameChannel packer(kLimit, kLimit), receiver(kLimit, kLimit);
    auto damaged = Frame(packer, "a message long enough to damage");
    // XOR with a nonzero value always changes the byte. The start marker stays whole, so the frame
    // is still found and only its content is bad.
    damaged[kFrameStartMarker.size() + 8] ^= 0x55;
    auto wire = "noise" + damaged + Frame(packer, "next");
    receiver.Append(wire.data(), wire.size());
    int bad = 0;
    EXPECT_EQ(TakeAll(receiver, &bad), (std::vector<std::string>{"next"}));
    EXPECT_EQ(bad, 1);
}

TEST(FrameChannel, MessageInflatingPastTheLimitIsRefused) {
    FrameChannel receiver(kLimit, 64 * 1024);
    // One byte over the receiver's second limit: 65537 against 65536. The frame is built by hand
    // from the markers and raw zstd output.
    std::string plain(64 * 1024 + 1, '\0');
    std::string packed(ZSTD_compressBound(plain.size()), '\0');
    // ZSTD_compress returns errors as huge sizes, so a failure would make resize throw instead of
    // passing unnoticed.
    packed.resize(ZSTD_compress(packed.data(), packed.size(), plain.data(), plain.size(), 19));
    auto wire = std::string(kFrameStartMarker) + packed + std::string(kFrameEndMarker);
    ASSERT_LT(wire.size(), 200u) << "a bomb: small on the wire";
    receiver.Append(wire.data(), wire.size());
    int bad = 0;
    EXPECT_TRUE(TakeAll(receiver, &bad).empty());
    EXPECT_EQ(bad, 1);
}

TEST(FrameChannel, UnframedBytesAreHeldOnlyUpToTheLimit) {
    FrameChannel receiver(4096, 4096);
    std::string junk(100000, 'j');
    receiver.Append(junk.data(), junk.size());
    EXPECT_LE(receiver.HeldBytes(), 4096u);
}

// A reply framed from its head and its data where they lie comes out joined,
// behind frames still waiting for the socket and after some were sent.
TEST(FrameChannel, MessagesInTwoPartsComeOutJoinedBehindUnsentBytes) {
    FrameChannel packer(kLimit, kLimit), receiver(kLimit, kLimit);
    std::string random(300000, '\0');
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"0000000001000", random},
        {"head only", ""},
        {"", "rest only"},
        {std::string(70000, 'h'), std::string(70000, 'r')},
    };
    WireBytes wire;
    std::string sent;
    for (const auto& [head, rest] : parts) {
        ASSERT_TRUE(packer.PackMessage(head, rest, wire));
        // Part of what is held goes to the socket.
        const std::size_t taken = wire.Size() / 3;
        // A third, rounded down, leaves bytes waiting at the front: of 300 held, 100 go out and
        // 200 stay ahead of the next frame.
        sent.append(wire.Data(), taken);
        wire.EraseFront(taken);
    }
    sent.append(wire.Data(), wire.Size());
    wire.EraseFront(wire.Size());
    EXPECT_TRUE(wire.Empty());
    receiver.Append(sent.data(), sent.size());
    const auto messages = TakeAll(receiver);
    ASSERT_EQ(messages.size(), parts.size());
    // Comparing inside EXPECT_TRUE prints only the index on failure, not up to 300000 bytes of
    // message.
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_TRUE(messages[i] == parts[i].first + parts[i].second) << i;
    // With both parts empty there is no message to frame, so the call is refused and wire must
    // stay untouched.
    EXPECT_FALSE(packer.PackMessage("", "", wire));
    EXPECT_TRUE(wire.Empty());
}

}  // namespace
}  // namespace kovra::server

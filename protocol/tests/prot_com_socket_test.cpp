/*
 * Drives the framing of messages over a connection: packing, receiving in pieces, recovering after
 * bad bytes, and sending. In the fixture a message goes through the sender's PackFrame, is queued
 * on an in-memory connection, is read by the receiver's ReadPending and comes out through
 * TakeFrame. The receiver keeps unread bytes between calls, so many tests end by checking that
 * HeldBytes is back to 0. SendAll needs no socket object and is tested against a connection that
 * accepts little, fails or closes.
 */
#include "protocol/prot_com_socket.h"

#include <gtest/gtest.h>
#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_frameHeaderSize
#include <zstd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "protocol/frame_markers.h"
#include "protocol/tests/test_connection.h"

namespace kovra {
namespace {

using testing_support::TestConnection;

// Held as std::string so that the tests can join them to other text with +.
const std::string kStart(kFrameStartMarker);
const std::string kEnd(kFrameEndMarker);

std::string Bytes(const tBlocoDados& block) {
    // The length is passed along, so zero bytes inside compressed data do not end the string
    // early.
    return std::string(block.Data(), static_cast<size_t>(block.Count()));
}

std::string RandomBytes(size_t n, unsigned seed) {
    // The same seed gives the same bytes on every run, so a failing case can be repeated.
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

std::string Text(size_t n) {
    std::string text;
    while (text.size() < n)
        text += "\"7\",\"KovraConversaID_00012\",\"Ol\xE1, tudo bem?\",";
    // The last repeat is cut so that the length is exactly n, which the limit tests rely on. The
    // repetition is what lets zstd shrink it.
    return text.substr(0, n);
}

// Incompressible bytes with `inside` placed in the middle: zstd keeps them as they are, so
// the compressed message holds `inside` literally.
std::string RandomAround(const std::string& inside, unsigned seed) {
    // The second half needs another seed: with equal halves zstd could store the second as a
    // repeat of the first.
    return RandomBytes(1500, seed) + inside + RandomBytes(1500, seed + 1);
}

// gtest builds a new fixture for each test, so the receiver starts empty, but within one test it
// carries bytes and limits from step to step.
class FramingTest : public testing::Test {
  protected:
    // The frame as it travels: start marker, compressed message, end marker.
    std::string Wire(const std::string& message) {
        tBlocoDados plain(1);
        tBlocoDados frame(1);
        LayOutPlainFrame(message, plain);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // An empty message also packs with true and gives an empty wire.
        EXPECT_TRUE(sender.PackFrame(plain, frame));
        return Bytes(frame);
    }
    // Reads what is pending and answers the message of every frame that can be taken out.
    std::vector<std::string> Receive() {
        // One read takes at most one queued chunk from the connection, so a single call sees a
        // single arrival. TakeFrame also answers true for a damaged frame, which then appears in
        // the list as an empty message.
        receiver.ReadPending(connection);
        std::vector<std::string> messages;
        tBlocoDados out(1);
        while (receiver.TakeFrame(out))
            messages.push_back(std::string(FrameMessage(out)));
        return messages;
    }
    std::vector<std::string> ReceiveAll() {
        std::vector<std::string> messages;
        // The loop ends only because each Receive takes bytes off the queue; with a closed
        // connection nothing would be read and it would never finish.
        while (!connection.incoming.empty()) {
            for (std::string& m : Receive())
                messages.push_back(std::move(m));
        }
        return messages;
    }

    tSDProtComSocket sender;
    tSDProtComSocket receiver;
    TestConnection connection;
};

TEST_F(FramingTest, AFrameIsMarkersAroundOneCompressedMessage) {
    const std::string message = Text(5000);
    const std::string wire = Wire(message);
    // Stops the test before the subtraction below could wrap around on a wire shorter than its
    // markers.
    ASSERT_GT(wire.size(), kStart.size() + kEnd.size());
    EXPECT_EQ(wire.substr(0, kStart.size()), kStart);
    EXPECT_EQ(wire.substr(wire.size() - kEnd.size()), kEnd);
    const std::string packed = wire.substr(kStart.size(), wire.size() - kFrameMarkersSize);
    // zstd reports the length of the first frame only, so equality proves there is one frame and
    // nothing behind it.
    EXPECT_EQ(ZSTD_findFrameCompressedSize(packed.data(), packed.size()), packed.size());
    EXPECT_LT(packed.size(), message.size());

    tBlocoDados frame(1);
    tBlocoDados out(1);
    frame.Resize(static_cast<int32_t>(wire.size()));
    std::memcpy(frame.Data(), wire.data(), wire.size());
    ASSERT_TRUE(receiver.UnpackFrame(frame, out));
    // UnpackFrame puts the markers back around the plain message; FrameMessage is what takes them
    // off in the other tests.
    EXPECT_EQ(Bytes(out), kStart + message + kEnd);
}

TEST_F(FramingTest, AnEmptyMessageIsNeitherCompressedNorSent) {
    EXPECT_EQ(Wire(""), "");
    tBlocoDados tooShort(1);
    tBlocoDados out(1);
    // The output starts with 3 bytes so that a count of 0 shows it was emptied. Having nothing to
    // pack is answered with true, not as a failure.
    out.Resize(3);
    tooShort.Resize(10);
    EXPECT_TRUE(sender.PackFrame(tooShort, out));
    EXPECT_EQ(out.Count(), 0);
}

TEST_F(FramingTest, UnpackFrameFailsOnBytesThatDoNotDecompress) {
    std::string wire = Wire(Text(2000));
    wire[wire.size() / 2] ^= 0x11;
    for (const std::string& bad :
         {wire, kStart + "plain" + kEnd, kStart + kEnd, std::string("x")}) {
        tBlocoDados frame(1);
        tBlocoDados out(1);
        frame.Resize(static_cast<int32_t>(bad.size()));
        std::memcpy(frame.Data(), bad.data(), bad.size());
        // Filled beforehand so that the check below shows a failed unpack leaves no old bytes
        // behind.
        out.Resize(5);
        EXPECT_FALSE(receiver.UnpackFrame(frame, out));
        EXPECT_EQ(out.Count(), 0);
    }
}

TEST_F(FramingTest, FramesOfOneReadAreTakenOneByOneInOrder) {
    connection.Arrive(Wire("first") + Wire(Text(3000)) + Wire("third"));
    EXPECT_EQ(Receive(), (std::vector<std::string>{"first", Text(3000), "third"}));
    EXPECT_EQ(receiver.HeldBytes(), 0u);
    tBlocoDados out(1);
    out.Resize(4);
    // With no frame left the answer is false and the output is emptied, from 4 bytes to 0.
    EXPECT_FALSE(receiver.TakeFrame(out));
    EXPECT_EQ(out.Count(), 0);
}

// Messages whose compressed form holds the markers themselves must travel whole however
// the bytes are split, also byte by byte.
TEST_F(FramingTest, SplitFramesComeOutOnlyWhenCompleteAndWhole) {
    const std::vector<std::pair<const char*, std::string>> messages = {
        {"text", Text(4000)},
        {"end marker inside", RandomAround(kEnd, 1)},
        {"both markers inside", RandomAround(kEnd + kStart + "more", 2)},
        {"marker pair at the edge", RandomAround(kEnd + kStart, 3)},
        {"large", RandomAround(kEnd, 4) + Text(200000) + RandomAround(kEnd, 5)},
    };
    for (const auto& [name, message] : messages) {
        const std::string wire = Wire(message);
        const std::string packed = wire.substr(kStart.size(), wire.size() - kFrameMarkersSize);
        // Guards the cases themselves: if zstd had not kept the end marker literally, they would
        // no longer test a marker inside the compressed data.
        if (std::string(name).find("inside") != std::string::npos) {
            ASSERT_NE(packed.find(kEnd), std::string::npos) << name;
        }
        for (size_t piece : {size_t{1}, size_t{7}, size_t{1000}, wire.size()}) {
            // Here every byte costs one Receive, so long wires skip this size.
            if (piece == 1 && wire.size() > 20000) continue;
            // The second frame follows directly, so one piece may hold the end of one frame and
            // the start of the next.
            connection.Arrive(wire + Wire("next"), piece);
            EXPECT_EQ(ReceiveAll(), (std::vector<std::string>{message, "next"}))
                << name << ", pieces of " << piece;
            EXPECT_EQ(receiver.HeldBytes(), 0u);
        }
    }
}

TEST_F(FramingTest, NothingComesOutBeforeTheEndMarkerArrives) {
    const std::string wire = Wire(Text(1000));
    // The cuts run from nothing at all, through part of the start marker and three bytes of
    // compressed data, to everything but the last byte. Each uses a new socket, so no earlier
    // bytes can help.
    for (size_t cut : {size_t{0}, size_t{5}, kStart.size(), kStart.size() + 3, wire.size() - 1}) {
        tSDProtComSocket fresh;
        TestConnection link;
        link.Arrive(wire.substr(0, cut));
        fresh.ReadPending(link);
        tBlocoDados out(1);
        EXPECT_FALSE(fresh.TakeFrame(out)) << cut;
        link.Arrive(wire.substr(cut));
        fresh.ReadPending(link);
        EXPECT_TRUE(fresh.TakeFrame(out)) << cut;
        EXPECT_EQ(FrameMessage(out), Text(1000));
    }
}

TEST_F(FramingTest, BytesBeforeAStartMarkerAreDropped) {
    // An end marker with no start before it is noise like the rest and must not produce an empty
    // message.
    connection.Arrive("noise" + kEnd + "more noise" + Wire("hello"));
    EXPECT_EQ(Receive(), (std::vector<std::string>{"hello"}));
    EXPECT_EQ(receiver.HeldBytes(), 0u);

    connection.Arrive("bytes without any marker");
    EXPECT_TRUE(Receive().empty());
    EXPECT_EQ(receiver.HeldBytes(), 24u);  // they stay until a frame follows
    connection.Arrive(Wire("after"));
    EXPECT_EQ(Receive(), (std::vector<std::string>{"after"}));
    EXPECT_EQ(receiver.HeldBytes(), 0u);
}

TEST_F(FramingTest, ADamagedFrameComesOutEmptyAndTheNextOneWhole) {
    const std::string good = Wire(Text(3000));
    const size_t body = kStart.size();
    // Works on a copy of the good wire, so each case carries only its own damage.
    auto damaged = [&](size_t at, char mask) {
        std::string wire = good;
        wire[at] ^= mask;
        return wire;
    };
    std::string cutShort = good;
    cutShort.erase(body + 20, 10);
    // The first block's header claims more bytes than will ever come.
    std::string longBlock = good;
    const size_t header = ZSTD_frameHeaderSize(good.data() + body, good.size() - body);
    ASSERT_FALSE(ZSTD_isError(header));
    // A zstd block header is three bytes, low byte first, with the size from bit 3 up. Setting the
    // middle byte to 0x7F therefore adds 0x7F00 >> 3 = 4064 to the size, more than the 3000 bytes
    // of the whole message.
    longBlock[body + header + 1] = static_cast<char>(0x7F);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"damaged content", damaged(good.size() - 40, 0x04)},
        {"damaged magic", damaged(body, 0x01)},
        {"block header claims more", longBlock},
        {"bytes missing", cutShort},
        {"nothing between the markers", kStart + kEnd},
        {"plain text between the markers", kStart + "not compressed" + kEnd},
    };
    for (const auto& [name, frame] : cases) {
        for (size_t piece : {size_t{1}, size_t{64}, SIZE_MAX}) {
            connection.Arrive(frame + Wire("good"), piece);
            std::vector<std::string> messages = ReceiveAll();
            // The damaged frame is reported as an empty message, not skipped, and it does not
            // swallow the good one behind it. The receiver is shared by all cases, so leftover
            // bytes would also upset the next case.
            EXPECT_EQ(messages, (std::vector<std::string>{"", "good"}))
                << name << ", pieces of " << piece;
            EXPECT_EQ(receiver.HeldBytes(), 0u) << name;
        }
    }
}

TEST_F(FramingTest, ManyFramesOfOneReadAllComeOutInOrder) {
    std::string wire;
    std::vector<std::string> expected;
    for (int i = 0; i < 1000; ++i) {
        // The number in front makes every message different, so a lost or swapped frame shows up
        // in the comparison.
        expected.push_back(std::to_string(i) + ":" + Text(100 + i % 400));
        wire += Wire(expected.back());
    }
    connection.Arrive(wire);
    EXPECT_EQ(Receive(), expected);
    // The same bytes in uneven pieces, frames taken as they complete.
    std::mt19937 random(11);
    for (size_t at = 0; at < wire.size();) {
        const size_t piece = 1 + random() % 5000;
        // substr shortens the last piece when it would run past the end of the wire.
        connection.Arrive(wire.substr(at, piece));
        at += piece;
    }
    EXPECT_EQ(ReceiveAll(), expected);
    EXPECT_EQ(receiver.HeldBytes(), 0u);
}

TEST_F(FramingTest, UnframedBytesPastTheLimitAreDropped) {
    receiver.SetReceiveLimit(4096);
    // Garbage alone: only what may open a start marker stays.
    connection.Arrive(std::string(10000, 'g'));
    EXPECT_TRUE(Receive().empty());
    // The tail might be the beginning of a start marker, so up to one byte less than a whole
    // marker may be kept.
    EXPECT_LT(receiver.HeldBytes(), kStart.size());
    // Bytes before the last start marker go; the frame it opens still comes out.
    const std::string frame = Wire(Text(500));
    connection.Arrive(std::string(5000, 'g') + frame.substr(0, 100));
    EXPECT_TRUE(Receive().empty());
    // Together the 5000 and 100 bytes pass the limit of 4096, but only the garbage goes; what
    // remains is exactly the opened frame.
    EXPECT_EQ(receiver.HeldBytes(), 100u);
    connection.Arrive(frame.substr(100));
    EXPECT_EQ(Receive(), (std::vector<std::string>{Text(500)}));
    // A frame longer than the limit never comes out; the one after it does.
    connection.Arrive(Wire(RandomBytes(6000, 9)) + Wire("small"), 1000);
    // Random bytes do not shrink, so the first frame stays above 4096 bytes. Unlike a damaged
    // frame, it leaves no empty message in the list.
    EXPECT_EQ(ReceiveAll(), (std::vector<std::string>{"small"}));
    EXPECT_EQ(receiver.HeldBytes(), 0u);
}

TEST_F(FramingTest, AFramePastTheUnpackLimitComesOutEmpty) {
    receiver.SetUnpackLimit(100);
    connection.Arrive(Wire(Text(101)) + Wire(Text(100)));
    // The limit is inclusive and counts the unpacked message without its markers: 100 bytes pass,
    // 101 do not.
    EXPECT_EQ(Receive(), (std::vector<std::string>{"", Text(100)}));
}

TEST_F(FramingTest, ReadingNeedsAnOpenConnectionWithBytesPending) {
    EXPECT_EQ(receiver.ReadPending(connection), 0);
    connection.Arrive("abc");
    connection.open = false;
    // Nothing is taken while the connection is closed; the same three bytes are still there to be
    // read once it opens again.
    EXPECT_EQ(receiver.ReadPending(connection), 0);
    connection.open = true;
    EXPECT_EQ(receiver.ReadPending(connection), 3);
    EXPECT_EQ(receiver.HeldBytes(), 3u);
}

TEST(SendAll, PartialSendsContinueUntilEveryByteIsAccepted) {
    const std::string bytes = Text(1000);
    TestConnection connection;
    connection.acceptAtOnce = 7;
    EXPECT_TRUE(tSDProtComSocket::SendAll(connection, bytes.data(), bytes.size()));
    EXPECT_EQ(connection.sent, bytes);
    // 142 calls of 7 bytes send 994, and one more sends the last 6.
    EXPECT_EQ(connection.sendCalls, 143);
}

TEST(SendAll, StopsOnAClosedConnectionAnErrorOrTheTimeLimit) {
    const std::string bytes = Text(1000);
    struct Case {
        const char* name;
        bool open;
        size_t acceptAtOnce;
        long failAfter, closeAfter;
    };
    // A -1 turns that trigger off. With 100 bytes per call, "closes midway" accepts three calls
    // and closes on the fourth, and "send error" fails on the sixth.
    const std::vector<Case> cases = {
        {"not open", false, 100, -1, -1},
        {"closes midway", true, 100, -1, 300},
        {"send error", true, 100, 500, -1},
        {"never accepts", true, 0, -1, -1},
    };
    for (const Case& c : cases) {
        TestConnection connection;
        connection.open = c.open;
        connection.acceptAtOnce = c.acceptAtOnce;
        connection.failAfterBytes = c.failAfter;
        connection.closeAfterBytes = c.closeAfter;
        // The last argument is the time limit. It is the only way out for "never accepts", where
        // the connection stays open and each send takes 0 bytes.
        EXPECT_FALSE(tSDProtComSocket::SendAll(connection, bytes.data(), bytes.size(), 20))
            << c.name;
        EXPECT_LT(connection.sent.size(), bytes.size()) << c.name;
    }
}

}  // namespace
}  // namespace kovra

// A client that sends many requests at once and does not read the replies
// holds only a bounded backlog of replies on the server; the rest of its
// requests wait until it reads, and then every reply arrives in order.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/dataserver/store_wire.h"
#include "tests/dataserver_net/process_memory.h"
#include "tests/dataserver_net/raw_frames.h"

namespace kovra::testing_support {
namespace {

namespace rq = requests;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr int kPiece = 524288;

// Random bytes, so that the replies carrying them do not compress.
std::string RandomBytes(std::size_t size) {
    std::mt19937_64 random(42);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

TEST(ReplyBacklog, RepliesWaitForAClientThatDoesNotReadThemWithoutPilingUp) {
    DataServerProcess server;
    const std::string piece = RandomBytes(kPiece);
    StoreWire reader(server);
    ASSERT_TRUE(reader.Upload("backlog.bin", piece));
    const int file = reader.File(rq::AIOpen("backlog.bin")).Result;
    ASSERT_GT(file, 0);

    // 300 reads of the whole piece, 150 MiB of replies, in one write.
    constexpr int kReads = 300;
    std::string batch;
    int number = 1000;
    for (int i = 0; i < kReads; ++i) {
        batch += Framed(Compressed(NumberedEnvelope(rq::AISeek(file, 0), ++number)));
        batch += Framed(Compressed(NumberedEnvelope(rq::AIRead(file, kPiece), ++number)));
    }
    const std::size_t before = ResidentBytes(server.Pid());
    ASSERT_GT(before, 0u);
    ASSERT_TRUE(reader.Client().SendRaw(batch));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    StoreWire other(server);
    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(other.Byte(rq::FileExists("backlog.bin")));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    const std::size_t held = ResidentBytes(server.Pid());
    EXPECT_LT(held, before + 48 * kMiB) << "the replies piled up on the server";

    for (int expected = 1001; expected <= number; ++expected) {
        auto reply = reader.Client().ReadReply();
        ASSERT_TRUE(reply) << "no reply for " << expected;
        ASSERT_EQ(reply->RequestNumber, expected);
        ASSERT_EQ(reply->ResultCode, 0) << reply->Message;
        if (expected % 2 == 1) continue;
        IndividualFileReply read;
        ASSERT_EQ(ParseIndividualFileReply(reply->Data, read), CodecError::None);
        ASSERT_EQ(read.Result, kPiece);
        ASSERT_TRUE(read.Data.substr(0, kPiece) == piece) << "reply " << expected;
    }
}

}  // namespace
}  // namespace kovra::testing_support

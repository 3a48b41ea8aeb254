#include "protocol/byte_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kovra {
namespace {

std::string Pattern(std::size_t n, std::size_t from) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((from + i) * 131 % 251);
    return bytes;
}

struct Step {
    std::size_t write;
    std::size_t take;
};

// Writes and takes in the given rhythm; what comes out is what went in, in
// order, whether the queue grew, moved its rest down or reused its space.
class ByteQueueOrder : public ::testing::TestWithParam<std::vector<Step>> {};

TEST_P(ByteQueueOrder, BytesComeOutInTheOrderTheyWentIn) {
    ByteQueue queue;
    std::string model;
    std::size_t written = 0;
    for (int round = 0; round < 50; ++round) {
        for (const Step& step : GetParam()) {
            const std::string bytes = Pattern(step.write, written);
            written += step.write;
            char* room = queue.Room(step.write);
            if (step.write > 0) std::memcpy(room, bytes.data(), step.write);
            queue.Commit(step.write);
            model += bytes;
            ASSERT_EQ(queue.Size(), model.size());
            ASSERT_EQ(std::string(queue.Data(), queue.Size()), model);
            const std::size_t take = std::min(step.take, model.size());
            queue.Consume(step.take);
            model.erase(0, take);
            ASSERT_EQ(queue.Empty(), model.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rhythms, ByteQueueOrder,
                         ::testing::Values(std::vector<Step>{{100, 100}},
                                           std::vector<Step>{{100, 30}, {0, 50}},
                                           std::vector<Step>{{7, 3}, {5000, 4000}, {1, 2000}},
                                           std::vector<Step>{{65536, 65535}, {3, 1}},
                                           std::vector<Step>{{1, 0}, {0, 1}},
                                           std::vector<Step>{{300, 1000}}));

TEST(ByteQueue, AppendAddsAfterWhatIsQueued) {
    ByteQueue queue;
    queue.Append("abc", 3);
    queue.Consume(1);
    queue.Append("de", 2);
    EXPECT_EQ(std::string(queue.Data(), queue.Size()), "bcde");
}

// The producer fills its room while the consumer empties the queue: what
// it wrote is still what comes out next.
TEST(ByteQueue, TakingFromTheFrontLeavesAGivenRoomInPlace) {
    ByteQueue queue;
    queue.Append("abc", 3);
    char* room = queue.Room(4);
    queue.Consume(3);
    std::memcpy(room, "defg", 4);
    queue.Commit(4);
    EXPECT_EQ(std::string(queue.Data(), queue.Size()), "defg");
}

}  // namespace
}  // namespace kovra

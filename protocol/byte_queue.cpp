/*
 * Makes room behind the queued bytes by the cheapest means that fits: rewinding an empty queue,
 * using the free tail, moving the bytes down, or growing. A Room call may move or replace the
 * storage, so pointers taken earlier expire, and Append's source must lie outside the queue.
 */
#include "protocol/byte_queue.h"

#include <algorithm>
#include <cstring>

namespace kovra {

char* ByteQueue::Room(std::size_t count) {
    if (begin_ == end_) begin_ = end_ = 0;
    if (capacity_ - end_ >= count) return storage_.get() + end_;
    const std::size_t queued = Size();
    if (capacity_ - queued >= count && begin_ >= queued) {
        // What is left in front is short next to what was taken: move it down.
        std::memmove(storage_.get(), storage_.get() + begin_, queued);
    } else {
        const std::size_t capacity = std::max(capacity_ * 2, queued + count);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (queued > 0) std::memcpy(grown.get(), storage_.get() + begin_, queued);
        storage_ = std::move(grown);
        capacity_ = capacity;
    }
    begin_ = 0;
    end_ = queued;
    return storage_.get() + end_;
}

void ByteQueue::Append(const char* source, std::size_t count) {
    if (count == 0) return;
    std::memcpy(Room(count), source, count);
    Commit(count);
}

void ByteQueue::Consume(std::size_t count) {
    // The offsets are not rewound here, even when the queue empties, because a pending Commit
    // still counts from end_.
    begin_ += std::min(count, Size());
}

}  // namespace kovra

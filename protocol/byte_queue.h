#pragma once
// Bytes waiting to be taken from the front, in one contiguous block: the
// producer writes straight into Room and commits what it wrote; the consumer
// reads Data and drops what it took. Room is never zero-filled, and taken
// bytes are moved down only when the space behind them is needed. Only Room
// moves bytes: the consumer may take from the front while the producer is
// still filling the room it was given.
//
// Thread rules: one thread at a time.

#include <cstddef>
#include <memory>

namespace kovra {

class ByteQueue {
  public:
    ByteQueue() = default;
    ByteQueue(const ByteQueue&) = delete;
    ByteQueue& operator=(const ByteQueue&) = delete;

    const char* Data() const { return storage_.get() + begin_; }
    std::size_t Size() const { return end_ - begin_; }
    bool Empty() const { return begin_ == end_; }

    // At least count writable bytes after the queued ones; Commit says how
    // many of them were written.
    char* Room(std::size_t count);
    void Commit(std::size_t count) { end_ += count; }
    void Append(const char* source, std::size_t count);

    // Drops count bytes (at most Size()) from the front.
    void Consume(std::size_t count);

  private:
    std::unique_ptr<char[]> storage_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace kovra

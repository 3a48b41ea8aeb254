// The little the framing needs of a byte connection. The data client's socket and the data
// server's sessions implement it; tests feed bytes through an in-memory one.
//
// Thread rules: those of the implementation; the framing calls it from one thread at a time.
#pragma once

#include <cstddef>

namespace kovra {

class ByteConnection {
  public:
    virtual ~ByteConnection() = default;

    virtual bool IsOpen() const = 0;
    // Bytes that can be read now without waiting.
    virtual std::size_t PendingBytes() = 0;
    // Reads up to count bytes without waiting; answers the bytes read, or -1 on failure.
    virtual long Read(void* destination, std::size_t count) = 0;
    // Hands bytes over without blocking for long; answers how many were accepted (possibly
    // 0), or -1 on failure.
    virtual long Send(const void* source, std::size_t count) = 0;
};

}  // namespace kovra

// An in-memory ByteConnection: bytes to be read arrive in the chunks the test queues, and
// what is sent is kept, accepted at most `acceptAtOnce` bytes per call.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "protocol/byte_connection.h"

namespace kovra::testing_support {

class TestConnection : public ByteConnection {
  public:
    bool IsOpen() const override { return open; }
    std::size_t PendingBytes() override { return incoming.empty() ? 0 : incoming.front().size(); }
    long Read(void* destination, std::size_t count) override {
        if (incoming.empty()) return 0;
        std::string& chunk = incoming.front();
        const std::size_t n = std::min(count, chunk.size());
        std::memcpy(destination, chunk.data(), n);
        chunk.erase(0, n);
        if (chunk.empty()) incoming.pop_front();
        return static_cast<long>(n);
    }
    long Send(const void* source, std::size_t count) override {
        ++sendCalls;
        if (failAfterBytes >= 0 && static_cast<long>(sent.size()) >= failAfterBytes) return -1;
        if (closeAfterBytes >= 0 && static_cast<long>(sent.size()) >= closeAfterBytes) {
            open = false;
            return 0;
        }
        const std::size_t n = std::min(count, acceptAtOnce);
        sent.append(static_cast<const char*>(source), n);
        return static_cast<long>(n);
    }

    // Queues bytes to arrive in pieces of at most `piece` bytes.
    void Arrive(const std::string& bytes, std::size_t piece = SIZE_MAX) {
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            incoming.push_back(bytes.substr(at, piece));
        }
    }

    bool open = true;
    std::deque<std::string> incoming;
    std::string sent;
    std::size_t acceptAtOnce = SIZE_MAX;
    long failAfterBytes = -1;
    long closeAfterBytes = -1;
    int sendCalls = 0;
};

}  // namespace kovra::testing_support

// Arbitrary bytes, cut into arbitrary reads, through the frame taker with unpacking. The
// first bytes choose the chunking and the limits; the rest is what arrives.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "protocol/frame_markers.h"
#include "protocol/prot_com_socket.h"

namespace {

// A connection held in memory: each string in chunks stands for one arrival, handed over by one
// Read.
class FuzzConnection : public kovra::ByteConnection {
  public:
    bool IsOpen() const override { return true; }
    // Counts the front chunk alone, so the reader meets the cuts chosen by the input and not one
    // joined stream.
    std::size_t PendingBytes() override { return chunks.empty() ? 0 : chunks.front().size(); }
    long Read(void* destination, std::size_t count) override {
        if (chunks.empty()) return 0;
        const std::size_t n = std::min(count, chunks.front().size());
        std::memcpy(destination, chunks.front().data(), n);
        chunks.pop_front();
        return static_cast<long>(n);
    }
    long Send(const void*, std::size_t count) override { return static_cast<long>(count); }
    std::deque<std::string> chunks;
};

void CheckFrame(const kovra::tBlocoDados& out) {
    // An empty block is let through; one with bytes must carry both markers.
    if (out.Count() == 0) return;
    const std::string_view bytes(out.Data(), static_cast<size_t>(out.Count()));
    if (!bytes.starts_with(kovra::kFrameStartMarker) || !bytes.ends_with(kovra::kFrameEndMarker)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const size_t receiveLimit = input.ConsumeIntegralInRange<size_t>(64, 1 << 16);
    const size_t unpackLimit = input.ConsumeIntegralInRange<size_t>(0, 1 << 20);
    const size_t chunkCount = input.ConsumeIntegralInRange<size_t>(1, 64);

    kovra::tSDProtComSocket socket;
    socket.SetReceiveLimit(receiveLimit);
    socket.SetUnpackLimit(unpackLimit);
    FuzzConnection connection;
    kovra::tBlocoDados out(1);
    for (size_t i = 0; i < chunkCount && input.remaining_bytes() > 0; ++i) {
        // The last round asks for everything left, so the whole input is used when all rounds run.
        const size_t piece = i + 1 == chunkCount ? input.remaining_bytes()
                                                 : input.ConsumeIntegralInRange<size_t>(1, 4096);
        connection.chunks.push_back(input.ConsumeBytesAsString(piece));
        socket.ReadPending(connection);
        // Checked before any frame is taken, when the most is held. The larger of the two sizes is
        // allowed, so a start marker may be held even under a smaller limit.
        if (socket.HeldBytes() > std::max(receiveLimit, kovra::kFrameStartMarker.size())) {
            std::abort();
        }
        // One read can complete several frames, so they are taken until TakeFrame answers false.
        while (socket.TakeFrame(out))
            CheckFrame(out);
        // The loop ended on a false answer, and that answer must leave the block empty, with no
        // part of a frame in it.
        if (out.Count() != 0) std::abort();
    }
    return 0;
}

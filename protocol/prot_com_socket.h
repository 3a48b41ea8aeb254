// tSDProtComSocket: turns outgoing messages into frames and sends them, collects the bytes
// that arrive, and takes complete frames out of them again. It knows nothing of commands
// or replies; both peers use it in both directions.
//
// Thread rules: bytes are appended and frames taken out under the receive lock. The one
// compression module serves both directions through its two shared buffers, so packing and
// unpacking share one codec lock: one frame is compressed or decompressed at a time. Lock
// order: receive, then codec.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "protocol/byte_connection.h"
#include "protocol/data_block.h"
#include "protocol/frame_receive_buffer.h"
#include "protocol/zip_data_module.h"

namespace kovra {

class tSDProtComSocket {
  public:
    static constexpr int32_t kSendTimeLimitMs = 60000;
    // The largest packed frame the default unpack limit can produce, with room to spare.
    static constexpr size_t kDefaultReceiveLimit = TZipDataModule::kDefaultUnpackLimit + (1 << 20);

    tSDProtComSocket();
    tSDProtComSocket(const tSDProtComSocket&) = delete;
    tSDProtComSocket& operator=(const tSDProtComSocket&) = delete;

    // Reads what the connection has pending into the receive buffer; answers the bytes read.
    long ReadPending(ByteConnection& connection);
    // Empties out and, when a complete frame is held, fills out with start marker, plain
    // message and end marker. Answers true when a frame was taken out, also when it did not
    // decompress (out then stays empty).
    bool TakeFrame(tBlocoDados& out);
    // plain holds start marker, message, end marker; out receives the same with the message
    // compressed. False when compression failed; true also when the message was empty (out
    // then stays empty and nothing should be sent).
    bool PackFrame(const tBlocoDados& plain, tBlocoDados& out);
    // The same for a message given on its own, compressed straight into out.
    bool PackMessage(std::string_view message, tBlocoDados& out);
    // The reverse of PackFrame; false when the message did not decompress.
    bool UnpackFrame(const tBlocoDados& frame, tBlocoDados& out);
    // True when the connection accepted every byte within the time limit.
    static bool SendAll(ByteConnection& connection, const char* bytes, int64_t count,
                        int32_t timeLimitMs = kSendTimeLimitMs);

    // Unframed bytes held, and the most that will be held.
    size_t HeldBytes();
    void SetReceiveLimit(size_t limit);
    void SetUnpackLimit(size_t limit);

  private:
    // Decompresses a message into out between the markers; needs the codec lock.
    bool UnpackMessage(std::string_view packed, tBlocoDados& out);

    std::mutex receiveLock_;
    // For a read the receive buffer cannot take whole. Kept between reads: a fresh
    // buffer per read costs a zero-fill and, for large reads, fresh pages every time.
    std::vector<char> readScratch_;
    std::mutex codecLock_;
    FrameReceiveBuffer received_{kDefaultReceiveLimit};
    TZipDataModule zip_;
};

}  // namespace kovra

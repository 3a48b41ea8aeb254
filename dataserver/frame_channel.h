// The framing of one connection on the server side: received bytes go in,
// plain messages come out; a reply message goes in, a compressed frame comes
// out. Uses the protocol library's frame taker and compression module
// directly, without the client's socket object, so the event loop feeds it
// whatever a read brought in.
//
// Thread rules: one connection, one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/frame_receive_buffer.h"
#include "protocol/zip_data_module.h"

namespace kovra::server {

// Framed bytes waiting for the socket: a growable buffer whose new bytes are
// written before they are read, so it never zero-fills them. Bytes taken from
// the front only move the front; the rest moves down when room is needed.
class WireBytes {
  public:
    const char* Data() const { return bytes_.get() + head_; }
    std::size_t Size() const { return size_ - head_; }
    bool Empty() const { return Size() == 0; }
    // count more bytes at the end, to be written by the caller; answers them.
    char* Extend(std::size_t count);
    // Keeps the first count bytes.
    void Truncate(std::size_t count);
    void EraseFront(std::size_t count);
    void Clear() { head_ = size_ = 0; }
    std::size_t Capacity() const { return capacity_; }
    // Gives the memory back; the bytes held are dropped.
    void Release();
    void Swap(WireBytes& other) noexcept;

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t head_ = 0;  // bytes before it were taken
    std::size_t size_ = 0;  // end of the bytes held
    std::size_t capacity_ = 0;
};

class FrameChannel {
  public:
    // receiveLimit bounds the unframed bytes held; unpackLimit the plain size
    // of one message (a frame that inflates past it is refused).
    // windowLog bounds the compression window a frame may ask for.
    FrameChannel(std::size_t receiveLimit, std::size_t unpackLimit, int windowLog = 23);
    FrameChannel(const FrameChannel&) = delete;
    FrameChannel& operator=(const FrameChannel&) = delete;

    void Append(const char* bytes, std::size_t count);
    // Applies to the frames taken from now on.
    void SetUnpackLimit(std::size_t limit) { zip_.SetUnpackLimit(limit); }

    enum class Taken { Nothing, Message, Damaged };
    // Takes the next complete frame out. A message view stays valid until the
    // next call of TakeMessage or PackMessage.
    Taken TakeMessage(std::string_view& message);

    // Appends the frame of `message` (start marker, compressed bytes, end
    // marker) to `wire`. False when it could not be compressed.
    bool PackMessage(std::string_view message, std::string& wire);
    // The same, compressed straight into the outgoing bytes, for a message
    // given as its head and the rest.
    bool PackMessage(std::string_view head, std::string_view rest, WireBytes& wire);

    std::size_t HeldBytes() const { return received_.HeldBytes(); }
    // Gives back what a large message grew past `keep` bytes (between messages).
    void ReleaseLargeBuffers(std::size_t keep);

  private:
    FrameReceiveBuffer received_;
    TZipDataModule zip_;
};

}  // namespace kovra::server

// The framing of one connection on the server side: received bytes go in,
// plain messages come out; a reply message goes in, a compressed frame comes
// out. Uses the protocol library's frame taker and compression module
// directly, without the client's socket object, so the event loop feeds it
// whatever a read brought in.
//
// Thread rules: one connection, one thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/frame_receive_buffer.h"
#include "protocol/zip_data_module.h"

namespace kovra::server {

class FrameChannel {
  public:
    // receiveLimit bounds the unframed bytes held; unpackLimit the plain size
    // of one message (a frame that inflates past it is refused).
    FrameChannel(std::size_t receiveLimit, std::size_t unpackLimit);
    FrameChannel(const FrameChannel&) = delete;
    FrameChannel& operator=(const FrameChannel&) = delete;

    void Append(const char* bytes, std::size_t count);

    enum class Taken { Nothing, Message, Damaged };
    // Takes the next complete frame out. A message view stays valid until the
    // next call of TakeMessage or PackMessage.
    Taken TakeMessage(std::string_view& message);

    // Appends the frame of `message` (start marker, compressed bytes, end
    // marker) to `wire`. False when it could not be compressed.
    bool PackMessage(std::string_view message, std::string& wire);

    std::size_t HeldBytes() const { return received_.HeldBytes(); }

  private:
    FrameReceiveBuffer received_;
    TZipDataModule zip_;
};

}  // namespace kovra::server

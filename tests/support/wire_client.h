// A small blocking client for data-server tests: connects over loopback,
// authenticates, sends requests and waits for their replies, framing and
// compressing with the protocol library as the data client does. Raw sends
// let fault tests put arbitrary bytes on the wire.
//
// Thread rules: one thread per client.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dataclient/codec/envelope.h"
#include "dataclient/codec/reply_layouts.h"

namespace kovra::testing_support {

class WireClient {
  public:
    static constexpr std::chrono::milliseconds kDefaultWait{30000};

    WireClient();
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    bool Connect(int port, const std::string& host = "127.0.0.1");
    void Close();
    bool IsOpen() const;

    // Command 61; true when the server accepted the token.
    bool Authenticate(std::string_view token);
    const AuthenticationReply& LastAuthentication() const { return authentication_; }

    // Numbers the request, sends it and waits for the reply with its number,
    // skipping "still working" replies (counted) and replies to other numbers.
    // Nothing when the connection closed or no reply came in time.
    std::optional<ReplyEnvelope> Call(RequestEnvelope request,
                                      std::chrono::milliseconds wait = kDefaultWait);
    int StillWorkingReplies() const { return stillWorking_; }
    int NextRequestNumber() const { return requestCounter_ + 1; }

    // Frames and compresses an envelope as given (any bytes) and sends it.
    bool SendMessage(std::string_view envelope);
    // Puts bytes on the wire as they are.
    bool SendRaw(std::string_view bytes);
    // The next reply of any number; nothing on close or time-out.
    std::optional<ReplyEnvelope> ReadReply(std::chrono::milliseconds wait = kDefaultWait);
    // True when the server closes the connection within the wait.
    bool WaitClosed(std::chrono::milliseconds wait = kDefaultWait);

  private:
    class Socket;
    // Takes one frame out of what arrived, reading more while none is complete.
    // Nothing on close or time-out; an empty message for a frame that did not decompress.
    std::optional<std::string> NextMessage(std::chrono::steady_clock::time_point deadline);

    std::unique_ptr<Socket> socket_;
    AuthenticationReply authentication_;
    int requestCounter_ = 0;
    int stillWorking_ = 0;
};

}  // namespace kovra::testing_support

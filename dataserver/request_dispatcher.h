// Turns one plain request message into its reply: decodes the envelope,
// authenticates (command 61 is answered here), refuses everything else until
// the connection has authenticated, checks the command and its parameter
// lines against the command table, and hands sound requests to the store.
// Knows nothing of sockets; the connection sends what it answers.
//
// Thread rules: one dispatcher per server, called from the event loop only.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "dataclient/codec/envelope.h"
#include "dataserver/server_settings.h"

namespace kovra::server {

// The store's entry point (OfficeService::Handle in the program).
using RequestHandler = std::function<ReplyEnvelope(int sessionId, const RequestEnvelope& request,
                                                   const std::function<void()>& keepAlive)>;
// Sends a reply before the final one (result code 2, "still working").
using InterimSender = std::function<void(const ReplyEnvelope& reply)>;
using Clock = std::function<std::chrono::steady_clock::time_point()>;

struct SessionState {
    int SessionId = 0;
    bool Authenticated = false;
    // With CHECK_ACCESS a session is trusted only once an office user logged
    // in on it; until then it keeps the limits of a connection that has not
    // authenticated.
    bool LoginNeeded = false;
    bool LoggedIn = false;
    bool Trusted() const { return Authenticated && (!LoginNeeded || LoggedIn); }
};

inline constexpr int kResultOk = 0;
inline constexpr int kResultFailed = 1;
inline constexpr int kResultStillWorking = 2;
inline constexpr std::uint16_t kAuthenticationRefused = 1;

class RequestDispatcher {
  public:
    RequestDispatcher(const ServerSettings& settings, RequestHandler handler);

    // Replaces the steady clock (tests of the keep-alive pace).
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    static constexpr std::chrono::milliseconds kKeepAliveInterval{2000};

    // The final reply; nothing when not even the request number can be read
    // or a connection that has not authenticated asks anything but to
    // authenticate, in which case the connection is to be closed. A request
    // of more parameter lines than the settings allow is refused before it
    // is decoded.
    std::optional<ReplyEnvelope> Dispatch(SessionState& session, std::string_view message,
                                          const InterimSender& sendInterim);

  private:
    ReplyEnvelope Authenticate(SessionState& session, const RequestEnvelope& request) const;
    ReplyEnvelope CallHandler(const SessionState& session, const RequestEnvelope& request,
                              const InterimSender& sendInterim);

    const ServerSettings& settings_;
    RequestHandler handler_;
    Clock clock_;
};

// A failure reply with the server's message.
ReplyEnvelope FailureReply(int requestNumber, std::string message);

}  // namespace kovra::server

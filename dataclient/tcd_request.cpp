// The request discipline: one numbered request at a time, sent framed and
// compressed, its reply awaited while the pump runs.

#include <chrono>
#include <utility>

#include "dataclient/codec/commands.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "foundation/event_pump.h"
#include "foundation/message_port.h"
#include "protocol/frame_markers.h"

namespace kovra {
namespace {

using Clock = std::chrono::steady_clock;

// However the request ends, Busy falls back to what the enclosing work holds:
// false, or true while a whole-file transfer goes on.
class BusyGuard {
  public:
    BusyGuard(bool& busy, const bool& held) : busy_(busy), held_(held) {}
    ~BusyGuard() { busy_ = held_; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

  private:
    bool& busy_;
    const bool& held_;
};

// How long a small request's wait polls before it sleeps, and the round trip
// below which the server counts as near enough for polling to pay (loopback,
// the same host or a fast local network).
constexpr std::chrono::microseconds kReplyPollTime{60};
constexpr std::chrono::microseconds kNearServerRoundTrip{150};

constexpr const char* kWaitOnQuestion =
    "Tempo m\xE1ximo de resposta do servidor esgotado. Continuar na espera ?";

}  // namespace

bool TCD::CanIssue() {
    if (!connection_->IsOpen()) return false;
    if (busy_) {
        lastErrorCode_ = kErrBusy;
        lastErrorText_ = ServerErrorText(kErrBusy);
        return false;
    }
    return true;
}

void TCD::BeginRequest(int command) {
    busy_ = true;
    command_ = command;
    replyCode_ = -1;
    replyArrived_ = false;
    reply_.Message.clear();
    reply_.Data.clear();
    replyData_ = {};
    lastErrorCode_ = 0;
}

void TCD::Fail(int code, const std::string& text) {
    lastErrorCode_ = code;
    throw EServidorDadosError(code, text);
}

void TCD::SendRequest(RequestEnvelope& request) {
    SendNumbered(request, requestNumber_);
}

void TCD::SendNumbered(RequestEnvelope& request, int32_t number) {
    request.RequestNumber = number;
    encoded_.clear();
    if (EncodeRequest(request, encoded_) != CodecError::None) Fail(kErrInvalidParameter);
    if (!framing_.PackMessage(encoded_, packedFrame_) || packedFrame_.Count() == 0) return;
    tSDProtComSocket::SendAll(*connection_, packedFrame_.Data(), packedFrame_.Count(),
                              sendTimeLimitMs_);
}

void TCD::ParseReply(const tBlocoDados& frame) {
    if (frame.Count() < static_cast<int32_t>(kFrameMarkersSize)) return;
    const std::string_view plain(frame.Data(), static_cast<size_t>(frame.Count()));
    if (plain.substr(0, kFrameStartMarker.size()) != kFrameStartMarker) return;
    ReplyView reply;
    const CodecError error = DecodeReplyView(FrameMessage(frame), reply);
    if (error != CodecError::None || reply.RequestNumber != requestNumber_) {
        // Damaged, or the late answer of an abandoned request.
        return;
    }
    // Copied into the previous reply's buffers so they are reused; a piece of a
    // transfer is read where it lies, in the frame.
    reply_.RequestNumber = reply.RequestNumber;
    reply_.ResultCode = reply.ResultCode;
    reply_.Message.assign(reply.Message);
    if (replyInFrame_) {
        reply_.Data.clear();
    } else {
        reply_.Data.assign(reply.Data);
    }
    replyData_ = reply.Data;
    replyCode_ = reply.ResultCode;
    replyArrived_ = true;
}

bool TCD::TakeReplies() {
    bool keptAlive = false;
    while (!replyArrived_ && framing_.TakeFrame(receivedFrame_)) {
        ParseReply(receivedFrame_);
        if (replyArrived_ && replyCode_ == 2) {
            // Still working: not the answer, but it restarts the time.
            replyArrived_ = false;
            replyCode_ = -1;
            keptAlive = true;
        }
    }
    return keptAlive;
}

bool TCD::AskToWaitOn() {
    return AskConfirmation(kWaitOnQuestion);
}

int64_t TCD::TripOfNextSend() {
    const int64_t trip = takenTrip_ + 1;
    if (trip > roundTrips_) roundTrips_ = trip;
    return trip;
}

void TCD::NoteReplyTaken(int64_t trip) {
    if (trip > takenTrip_) takenTrip_ = trip;
}

void TCD::WaitReply() {
    WaitArrival();
    if (replyCode_ != 0) Fail(kErrServer, reply_.Message);
}

void TCD::WaitArrival() {
    BusyGuard guard(busy_, transferring_);
    const bool cursor = waitCursor_ && OnWaitCursor;
    if (cursor) OnWaitCursor(true);
    struct CursorGuard {
        const std::function<void(bool)>* restore;
        ~CursorGuard() {
            if (restore != nullptr) (*restore)(false);
        }
    } cursorGuard{cursor ? &OnWaitCursor : nullptr};
    Clock::time_point start = Clock::now();
    const Clock::time_point sent = start;
    // The program's events get their turn in every wait, also when the reply
    // comes at once (a transfer gives them theirs at every piece). From a near
    // server a small request's reply comes within tens of microseconds:
    // polling that long instead of sleeping saves the wake-up, which costs
    // more than the poll (above all on virtual machines) and is what spreads
    // round trips. A distant server's replies come later than any poll worth
    // its processor time, and transfers wait for whole pieces and would only
    // contend with the bytes arriving.
    if (!transferring_) {
        ProcessPendingEvents();
        if (serverNear_) connection_->PollIoFor(kReplyPollTime);
    }
    for (;;) {
        if (TakeReplies()) start = Clock::now();
        if (replyArrived_) break;
        if (!connection_->IsOpen())
            Fail(kErrConnectionLost, NotADataServerText(kErrConnectionLost));
        const int32_t limit =
            authenticating_ ? installation_.AuthenticationReplyMs : replyTimeLimitMs_;
        if (Clock::now() - start > std::chrono::milliseconds(limit)) {
            // A peer that does not answer its authentication is no data server.
            if (authenticating_ || !AskToWaitOn()) break;
            start = Clock::now();
        }
        WaitTurn(start);
    }
    if (!replyArrived_) Fail(kErrTimeout, NotADataServerText(kErrTimeout));
    if (!transferring_) serverNear_ = Clock::now() - sent < kNearServerRoundTrip;
}

bool TCD::Issue(RequestEnvelope request, std::string_view prefix,
                const std::function<void(std::string_view data)>& parse) {
    // A transfer's own request goes while the transfer keeps the TCD busy.
    const bool own = std::exchange(ownTurn_, false);
    if (own ? !connection_->IsOpen() : !CanIssue()) return false;
    requestNumber_ = ++requestCounter_;
    BeginRequest(request.Command);
    BusyGuard guard(busy_, transferring_);
    try {
        const int64_t trip = TripOfNextSend();
        SendRequest(request);
        WaitReply();
        NoteReplyTaken(trip);
        const CommandSpec* spec = FindCommand(request.Command);
        if (spec != nullptr && !ReplySizeAcceptable(*spec, reply_.Data.size())) {
            Fail(kErrUnexpectedData);
        }
        if (parse) parse(reply_.Data);
    } catch (const EServidorDadosError& error) {
        ReportError(prefix, error);
        throw;
    }
    return true;
}

void TCD::ReportError(std::string_view prefix, const EServidorDadosError& error) {
    lastErrorCode_ = error.Code();
    lastErrorText_ = std::string(prefix) + error.what();
    ShowError(lastErrorText_);
}

}  // namespace kovra

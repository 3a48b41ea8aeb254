// Batches of independent requests: one at a time unless the installation says
// the server takes more, then up to that many on the wire at once, their
// replies taken in the order sent and parsed only once all are in.

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "dataclient/codec/commands.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"

namespace kovra {
namespace {

// Far more than a load needs at once; bounds the replies a batch holds.
constexpr int32_t kMostRequestsInFlight = 4096;

// Every this many requests sent, what the server already answered is read,
// so that its replies never pile up in its buffers while ours fill.
constexpr size_t kSendsBetweenReads = 32;

}  // namespace

size_t TCD::RequestsInFlight() const {
    return static_cast<size_t>(
        std::clamp(installation_.RequestsInFlight, int32_t{1}, kMostRequestsInFlight));
}

bool TCD::IssueBatch(std::span<BatchRequest> batch) {
    const size_t inFlight = RequestsInFlight();
    if (inFlight <= 1 || batch.size() <= 1) {
        for (BatchRequest& one : batch) {
            if (!Issue(std::move(one.Request), one.Prefix, one.Parse)) return false;
        }
        return true;
    }
    if (!CanIssue()) return false;

    struct Answer {
        int32_t Code;
        std::string Message;
        std::string Data;
    };
    struct OnTheWire {
        int32_t Number;
        int64_t Trip;
    };
    std::vector<Answer> answers;
    answers.reserve(batch.size());
    std::deque<OnTheWire> wire;
    size_t sent = 0;
    // The request a failure belongs to: the one being sent, else the oldest
    // one waiting.
    size_t failing = 0;
    busy_ = true;
    {
        struct Idle {
            bool& busy;
            const bool& held;
            ~Idle() { busy = held; }
        } idle{busy_, transferring_};
        try {
            while (answers.size() < batch.size()) {
                while (sent < batch.size() && wire.size() < inFlight) {
                    failing = sent;
                    const int32_t number = ++requestCounter_;
                    const int64_t trip = TripOfNextSend();
                    requestNumber_ = number;
                    SendNumbered(batch[sent].Request, number);
                    wire.push_back({number, trip});
                    ++sent;
                    if (sent % kSendsBetweenReads == 0) connection_->PollIo();
                }
                failing = answers.size();
                requestNumber_ = wire.front().Number;
                BeginRequest(batch[failing].Request.Command);
                WaitArrival();
                NoteReplyTaken(wire.front().Trip);
                wire.pop_front();
                answers.push_back({replyCode_, reply_.Message, std::move(reply_.Data)});
            }
        } catch (const EServidorDadosError& error) {
            // The replies still on the wire come to nothing: their numbers
            // are older than any request made from now on.
            ReportError(batch[failing].Prefix, error);
            throw;
        }
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        try {
            command_ = batch[i].Request.Command;
            replyCode_ = answers[i].Code;
            reply_.ResultCode = answers[i].Code;
            reply_.Message = std::move(answers[i].Message);
            reply_.Data = std::move(answers[i].Data);
            if (replyCode_ != 0) Fail(kErrServer, reply_.Message);
            const CommandSpec* spec = FindCommand(command_);
            if (spec != nullptr && !ReplySizeAcceptable(*spec, reply_.Data.size())) {
                Fail(kErrUnexpectedData);
            }
            if (batch[i].Parse) batch[i].Parse(reply_.Data);
        } catch (const EServidorDadosError& error) {
            ReportError(batch[i].Prefix, error);
            throw;
        }
    }
    return true;
}

}  // namespace kovra

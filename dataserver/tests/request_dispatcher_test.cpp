/*
 * Drives a RequestDispatcher with encoded requests and checks which ones reach the handler, which
 * are answered by the dispatcher itself and which end the connection. Send encodes a request,
 * dispatches it on the fixture's one session and returns the final reply, while interim replies
 * gather in interims_. Handle stands in for the store: it counts calls and answers as the test has
 * set it up. An empty optional from Dispatch means that the connection is to be closed. Requests
 * other than authentication need Authenticate first, since acceptance is kept in session_.
 */
#include "dataserver/request_dispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"

namespace kovra::server {
namespace {

using namespace std::chrono_literals;
namespace rq = requests;

constexpr const char* kToken = "ABCDEFGHIJKLMNOPQRSTUV1";

// Takes the request by value, so the number is written into a copy and the caller's request can be
// sent again under another one.
std::string Message(RequestEnvelope request, int number) {
    request.RequestNumber = number;
    std::string bytes;
    EXPECT_EQ(EncodeRequest(request, bytes), CodecError::None);
    return bytes;
}

// Member order matters: settings_ is declared before dispatcher_ and so exists when the dispatcher
// is built from it. The handler captures this and uses members declared later, which works because
// it is called only once a test dispatches something.
class DispatcherTest : public ::testing::Test {
  protected:
    DispatcherTest() : dispatcher_(settings_, [this](auto... args) { return Handle(args...); }) {
        // Assigned after dispatcher_ was given settings_, so the tests depend on the dispatcher
        // seeing later changes to that object.
        settings_.AccessToken = kToken;
        session_.SessionId = 17;
    }

    ReplyEnvelope Handle(int session, const RequestEnvelope& request,
                         const std::function<void()>& keepAlive) {
        ++handled_;
        lastSession_ = session;
        // Runs after the call is counted and before a reply exists, so a test can call keepAlive
        // here or throw in place of answering.
        if (work_) work_(keepAlive);
        ReplyEnvelope reply;
        reply.RequestNumber = 999;  // the dispatcher must answer the request's own number
        reply.Data = BuildRecordBlockReply({true, "", 3, 0, 0, 0, ""});
        // Only command 120 answers with resultCode_; other commands keep the envelope's default
        // code whatever the test has set.
        if (request.Command == 120) reply.ResultCode = resultCode_;
        reply.Message = message_;
        return reply;
    }

    std::optional<ReplyEnvelope> Send(RequestEnvelope request, int number) {
        return dispatcher_.Dispatch(session_, Message(std::move(request), number),
                                    [this](const ReplyEnvelope& r) { interims_.push_back(r); });
    }

    // A failed ASSERT leaves this helper only, not the test that called it; the test then runs on
    // with an unaccepted session.
    void Authenticate() {
        auto reply = Send(rq::Authenticate(kToken), 1);
        ASSERT_TRUE(session_.Authenticated);
    }

    ServerSettings settings_;
    RequestDispatcher dispatcher_;
    SessionState session_;
    int handled_ = 0;
    int lastSession_ = 0;
    int resultCode_ = 0;
    std::string message_;
    std::function<void(const std::function<void()>&)> work_;
    std::vector<ReplyEnvelope> interims_;
};

TEST_F(DispatcherTest, RightTokenIsAcceptedWithTheServersIdentity) {
    auto reply = Send(rq::Authenticate(kToken), 5);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->RequestNumber, 5);
    EXPECT_EQ(reply->ResultCode, 0);
    // Acceptance is told twice: by the envelope's ResultCode and by a Result of its own inside the
    // data, which also carries the server's identity as named lines.
    AuthenticationReply data;
    ASSERT_EQ(ParseAuthenticationReply(reply->Data, data), CodecError::None);
    EXPECT_EQ(data.Result, 0);
    EXPECT_EQ(FindLineValue(data.Text, "SDAUTSERVIDORNOME"), "KOVRA SERVIDOR DE DADOS OFICINA");
    EXPECT_EQ(FindLineValue(data.Text, "SDAUTSERVIDORVERSAO"), "20210221.00");
    EXPECT_EQ(FindLineValue(data.Text, "SDAUTSERVIDORDESCRICAO"), settings_.ServerDescription);
    EXPECT_EQ(FindLineValue(data.Text, "SDAUTSERVIDORTHREADID"), "17");
    EXPECT_TRUE(session_.Authenticated);
    EXPECT_EQ(handled_, 0) << "authentication never reaches the store";
}

// The wrong tokens differ in the last character, in case, by one extra character, by being empty
// and by being absent. All five go through the same session, so a refusal must still leave room
// for another attempt, while a different command gets no reply at all.
TEST_F(DispatcherTest, WrongTokensAreRefusedAndAnythingElseBeforeAcceptanceCloses) {
    RequestEnvelope noToken;
    noToken.Command = 61;
    const RequestEnvelope wrong[] = {
        rq::Authenticate("ABCDEFGHIJKLMNOPQRSTUV2"), rq::Authenticate("abcdefghijklmnopqrstuv1"),
        rq::Authenticate("ABCDEFGHIJKLMNOPQRSTUV1X"), rq::Authenticate(""), noToken};
    for (const auto& request : wrong) {
        auto reply = Send(request, 2);
        ASSERT_TRUE(reply);
        AuthenticationReply data;
        ASSERT_EQ(ParseAuthenticationReply(reply->Data, data), CodecError::None);
        EXPECT_NE(data.Result, 0);
        EXPECT_FALSE(session_.Authenticated);
        EXPECT_FALSE(Send(rq::BCGetInfo("T"), 3)) << "anything else closes the connection";
    }
    EXPECT_EQ(handled_, 0);
}

// Acceptance is not permanent: a session that authenticates again is judged by the latest token.
TEST_F(DispatcherTest, AWrongTokenLaterWithdrawsTheAcceptance) {
    Authenticate();
    Send(rq::Authenticate("ZZZZZZZZZZZZZZZZZZZZZZZ"), 2);
    EXPECT_FALSE(session_.Authenticated);
}

TEST_F(DispatcherTest, SoundRequestsReachTheStoreAndAnswerTheirOwnNumber) {
    Authenticate();
    auto reply = Send(rq::BCGetInfo("KOVRAUSUARIOS"), 42);
    ASSERT_TRUE(reply);
    // Handle put 999 in the reply, so 42 shows that the dispatcher replaced it with the request's
    // number.
    EXPECT_EQ(reply->RequestNumber, 42);
    EXPECT_EQ(reply->ResultCode, 0);
    EXPECT_EQ(handled_, 1);
    EXPECT_EQ(lastSession_, 17);
}

// Covers a command without an entry (94), one far out of range (9999), a request short of two
// parameters and a number that cannot be parsed. An accepted session gets a failure reply with a
// text for each of them, and the connection stays open.
TEST_F(DispatcherTest, RequestsTheTableRefusesGetAFailureReplyWithoutReachingTheStore) {
    Authenticate();
    RequestEnvelope unknown;
    unknown.Command = 94;
    RequestEnvelope beyond;
    beyond.Command = 9999;
    auto missing = rq::BCHandleRead("T", 1);
    missing.Params.pop_back();
    missing.Params.pop_back();
    auto unreadable = rq::AIRead(1, 10);
    unreadable.Params[1].second = "dez";
    for (const auto& request : {unknown, beyond, missing, unreadable}) {
        auto reply = Send(request, 8);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->RequestNumber, 8);
        EXPECT_EQ(reply->ResultCode, kResultFailed);
        EXPECT_FALSE(reply->Message.empty());
    }
    EXPECT_EQ(handled_, 0);
}

TEST_F(DispatcherTest, MalformedEnvelopesAnswerWhenTheNumberIsReadableElseClose) {
    Authenticate();
    const std::string withNumber = "01000000000077\r\nHANDLE=T\r\n$MARCAENVIODADOS=0000009\0x";
    // The std::string stops before the literal's \0 and holds 16 + 10 + 24 = 50 characters. A view
    // of 51 bytes therefore ends with the string's own terminator, which is readable. The number
    // 77 can still be read at the start, so a reply is possible.
    auto reply = dispatcher_.Dispatch(session_, std::string_view(withNumber.data(), 51), {});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->RequestNumber, 77);
    EXPECT_EQ(reply->ResultCode, kResultFailed);
    // None of these yields a request number, so there is nothing a reply could be addressed to.
    for (std::string_view garbage : {"", "0100", "0100abcdefghij\r\n", "\xFF\xFE garbage"}) {
        EXPECT_FALSE(dispatcher_.Dispatch(session_, garbage, {})) << garbage;
    }
    EXPECT_EQ(handled_, 0);
}

TEST_F(DispatcherTest, KeepAliveSendsStillWorkingAtMostEveryTwoSeconds) {
    auto now = std::chrono::steady_clock::time_point{};
    // The dispatcher reads this variable as its clock, so time moves only when work_ adds a step
    // and the test needs no waiting.
    dispatcher_.SetClock([&] { return now; });
    Authenticate();
    work_ = [&](const std::function<void()>& keepAlive) {
        // The steps at 4.1 and 6.1 fall exactly 2.0 seconds after the previous send, so the limit
        // is inclusive. A strict comparison would skip 4.1, send at 6.1 and leave two interims
        // instead of three.
        for (auto step : {500ms, 1000ms, 600ms, 100ms, 1900ms, 2000ms}) {
            now += step;
            keepAlive();
        }
    };
    auto reply = Send(rq::BCGetInfo("T"), 31);
    // Elapsed at the calls: 0.5, 1.5, 2.1 (sent), 2.2, 4.1 (sent 2.0 after), 6.1 (sent).
    ASSERT_EQ(interims_.size(), 3u);
    for (const auto& interim : interims_) {
        EXPECT_EQ(interim.RequestNumber, 31);
        EXPECT_EQ(interim.ResultCode, kResultStillWorking);
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ResultCode, 0);
}

TEST_F(DispatcherTest, StoreFailuresBecomeSendableFinalReplies) {
    Authenticate();
    work_ = [](const std::function<void()>&) { throw std::runtime_error("disk on fire"); };
    auto reply = Send(rq::BCGetInfo("T"), 4);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ResultCode, kResultFailed);
    EXPECT_EQ(reply->Message.find("disk"), std::string::npos) << "internals stay in the server";

    // An empty std::function tests false, so Handle skips it and reaches the reply again.
    work_ = nullptr;
    resultCode_ = kResultStillWorking;
    // The explicit length 3 keeps the NUL inside the string. The dispatcher must drop it, giving
    // "ab", and bring the long message into a form EncodeReply accepts.
    message_ = std::string("a\0b", 3) + std::string(200000, 'm');
    reply = Send(rq::BCFileName("T", 1), 5);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ResultCode, kResultFailed) << "a final reply is never 'still working'";
    std::string bytes;
    EXPECT_EQ(EncodeReply(*reply, bytes), CodecError::None);
    EXPECT_EQ(reply->Message.substr(0, 2), "ab");
}

}  // namespace
}  // namespace kovra::server

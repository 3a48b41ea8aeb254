// Faulty clients: damaged frames, decompression bombs, malformed envelopes,
// unknown commands and bad parameters. Each is answered with an error reply
// when its request number can be read, or its connection is closed; the
// server keeps serving everyone else.
#include <gtest/gtest.h>
#include <zstd.h>

#include "dataclient/codec/request_builders.h"
#include "protocol/frame_markers.h"
#include "tests/dataserver_net/raw_frames.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace kovra::testing_support {
namespace {

using namespace std::string_literals;
namespace rq = requests;

// Sends damaged, oversized and malformed input to a server and tells two outcomes apart: an error
// reply on a connection that goes on, or a closed connection. The fixture's client is already
// authenticated, so what is tested is the handling of the input and not the login. Input meant to
// close a connection mostly goes through a separate client, and ExpectServerStillServes then
// proves with a new connection that the damage stayed local.
constexpr std::size_t kCap = 1 << 20;

class FaultsTest : public ::testing::Test {
  protected:
    // 1048576 is kCap written out. The two must change together, or messages sized from kCap may
    // fall on the wrong side of the server's limit.
    FaultsTest() : server(DataServerProcess::Options{false, {"MAX_UNPACKED_BYTES=1048576"}}) {}

    void SetUp() override {
        ASSERT_TRUE(client.Connect(server.Port()));
        ASSERT_TRUE(client.Authenticate(server.Token()));
    }

    // Another client connects, authenticates and gets its request answered.
    void ExpectServerStillServes() {
        WireClient other;
        ASSERT_TRUE(other.Connect(server.Port()));
        ASSERT_TRUE(other.Authenticate(server.Token()));
        auto reply = other.Call(rq::BCGetInfo("KOVRAUSUARIOS"));
        ASSERT_TRUE(reply);
        // Call has already moved the counter on, so the number it used is one less than the next.
        EXPECT_EQ(reply->RequestNumber, other.NextRequestNumber() - 1);
    }

    // Takes the next reply on the connection, whatever it answers, so it must be called once for
    // each bad message and in sending order.
    void ExpectErrorReplyFor(int number) {
        auto reply = client.ReadReply();
        ASSERT_TRUE(reply) << "no reply for request " << number;
        EXPECT_EQ(reply->RequestNumber, number);
        EXPECT_NE(reply->ResultCode, 0);
        EXPECT_FALSE(reply->Message.empty());
    }

    DataServerProcess server;
    WireClient client;
};

TEST_F(FaultsTest, DamagedFramesCloseTheirConnectionOnly) {
    const auto good = Compressed(NumberedEnvelope(rq::BCGetInfo("T"), 50));
    auto brokenMagic = good;
    // Flipping the low seven bits always changes the byte, so the data no longer begins with the
    // zstd magic number.
    brokenMagic[0] ^= 0x7F;
    const std::string damages[] = {
        Framed(brokenMagic),
        Framed("plain text where compressed bytes belong"),
        // Cut short: it is known to be damaged once another frame follows.
        Framed(good.substr(0, good.size() / 2)) + Framed(good),
    };
    for (const auto& damage : damages) {
        WireClient victim;
        ASSERT_TRUE(victim.Connect(server.Port()));
        ASSERT_TRUE(victim.Authenticate(server.Token()));
        ASSERT_TRUE(victim.SendRaw(damage));
        EXPECT_TRUE(victim.WaitClosed());
    }
    auto reply = client.Call(rq::BCGetInfo("KOVRAUSUARIOS"));
    EXPECT_TRUE(reply) << "a connection that behaved is untouched";
    ExpectServerStillServes();
}

TEST_F(FaultsTest, FramesInflatingPastTheCapCloseTheConnection) {
    auto bomb = NumberedEnvelope(rq::BCGetInfo("T"), 60);
    // The envelope is padded with one repeated letter to 2 MiB, twice the cap, yet packs into less
    // than 4096 bytes. Only the inflated size can therefore be what closes the connection.
    bomb.resize(2 * kCap, 'A');
    for (const auto& packed : {Compressed(bomb, 19), CompressedWithoutSize(bomb)}) {
        WireClient victim;
        ASSERT_TRUE(victim.Connect(server.Port()));
        ASSERT_TRUE(victim.Authenticate(server.Token()));
        ASSERT_LT(packed.size(), 4096u);
        ASSERT_TRUE(victim.SendRaw(Framed(packed)));
        EXPECT_TRUE(victim.WaitClosed());
    }
    ExpectServerStillServes();
}

TEST_F(FaultsTest, MessagesUnderTheCapAreServed) {
    // The 4096 bytes held back leave room for the envelope around the data, so the whole stays
    // under 1,048,576. Only a reply is required, not success, since this test opened no file with
    // number 1.
    auto reply = client.Call(rq::AIWrite(1, std::string(kCap - 4096, 'w')));
    ASSERT_TRUE(reply);
}

TEST_F(FaultsTest, UnframedBytesPastTheCapDoNotStopTheConnection) {
    // The bytes carry no frame, so no reply is due for them; the next call is answered only if the
    // server gets past all 3 MiB.
    ASSERT_TRUE(client.SendRaw(std::string(3 * kCap, 'j')));
    auto reply = client.Call(rq::BCGetInfo("KOVRAUSUARIOS"));
    ASSERT_TRUE(reply);
}

TEST_F(FaultsTest, MalformedEnvelopesGetAnErrorReplyAndTheConnectionGoesOn) {
    // The first four characters are the command and the next ten the request number, so
    // 01000000000071 is command 0100, request 71. The faults in turn are a data count above the
    // three bytes present, one below them, one that is not a number, no data marker, a parameter
    // without an equals sign and an unreadable command. The s suffix keeps the text after the
    // embedded zero byte.
    const std::string cases[] = {
        "01000000000071\r\nHANDLE=T\r\n$MARCAENVIODADOS=0000009\0abc"s,
        "01000000000072\r\nHANDLE=T\r\n$MARCAENVIODADOS=0000001\0abc"s,
        "01000000000073\r\nHANDLE=T\r\n$MARCAENVIODADOS=00000x1\0abc"s,
        "01000000000074\r\nHANDLE=T\r\n"s,
        "01000000000075\r\nHANDLE\r\n$MARCAENVIODADOS=0000000\0"s,
        "0A000000000076\r\n$MARCAENVIODADOS=0000000\0"s,
    };
    // Numbers run from 71 in the order of the array, so a new case must be added at its end with
    // the next number.
    int number = 71;
    for (const auto& envelope : cases) {
        ASSERT_TRUE(client.SendMessage(envelope));
        ExpectErrorReplyFor(number++);
    }
    ASSERT_TRUE(client.Call(rq::BCGetInfo("KOVRAUSUARIOS")));
}

TEST_F(FaultsTest, UnreadableRequestNumberClosesTheConnection) {
    // The ten characters of the request number are not digits, so no reply could be matched to
    // this request.
    ASSERT_TRUE(client.SendMessage("0100xxxxxxxxxx\r\n$MARCAENVIODADOS=0000000\0"s));
    EXPECT_TRUE(client.WaitClosed());
    ExpectServerStillServes();
}

TEST_F(FaultsTest, UnknownCommandsAndBadParametersAreRefusedByName) {
    struct Case {
        RequestEnvelope request;
        std::string mentions;
    };
    RequestEnvelope numbered[4];
    const int unknown[] = {94, 0, 121, 9999};
    for (int i = 0; i < 4; ++i)
        numbered[i].Command = unknown[i];
    auto missing = rq::BCHandleRead("T", 1);
    // Removes the second parameter altogether; the reply must name SDINTEGER as the one it lacks.
    missing.Params.erase(missing.Params.begin() + 1);
    auto unreadable = rq::AIRead(1, 100);
    // Here the parameter is present, but its value is a word where a number belongs.
    unreadable.Params[1].second = "cem";
    auto noTable = rq::BCGetInfo("T");
    noTable.Params.clear();
    const Case cases[] = {
        {numbered[0], "94"},   {numbered[1], "0"},     {numbered[2], "121"},
        {numbered[3], "9999"}, {missing, "SDINTEGER"}, {unreadable, "SDINTEGER"},
        {noTable, "HANDLE"},
    };
    // The same client sends every case, so a refusal that closed the connection would make the
    // next call fail.
    for (const auto& c : cases) {
        auto reply = client.Call(c.request);
        ASSERT_TRUE(reply) << c.request.Command;
        EXPECT_NE(reply->ResultCode, 0) << c.request.Command;
        EXPECT_NE(reply->Message.find(c.mentions), std::string::npos) << reply->Message;
    }
    ASSERT_TRUE(client.Call(rq::BCGetInfo("KOVRAUSUARIOS")));
}

TEST_F(FaultsTest, RequestsSentTogetherAreAnsweredInArrivalOrder) {
    std::string both;
    for (int number : {201, 202, 203}) {
        both += Framed(Compressed(NumberedEnvelope(rq::BCGetInfo("KOVRAUSUARIOS"), number)));
    }
    // One write carries all three frames, so the server may find several requests in a single
    // read.
    ASSERT_TRUE(client.SendRaw(both));
    for (int number : {201, 202, 203}) {
        auto reply = client.ReadReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->RequestNumber, number);
    }
}

TEST_F(FaultsTest, AHalfSentFrameHoldsUpOnlyItsOwnConnection) {
    auto frame = Framed(Compressed(NumberedEnvelope(rq::BCGetInfo("KOVRAUSUARIOS"), 300)));
    ASSERT_TRUE(client.SendRaw(frame.substr(0, frame.size() / 2)));
    ExpectServerStillServes();
    ASSERT_TRUE(client.SendRaw(frame.substr(frame.size() / 2)));
    // A reply to request 300 shows that the first half was kept and joined to the second, although
    // another client was served between them.
    auto reply = client.ReadReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->RequestNumber, 300);
}

}  // namespace
}  // namespace kovra::testing_support

// Bounds that keep one token holder from taking the server's memory or
// connections, and the earlier loose ends: each shown against a real server,
// the hostile client refused or closed and another client served meanwhile.
#include <gtest/gtest.h>
#include <zstd.h>

#include <memory>
#include <thread>
#include <vector>

#include "dataclient/codec/reply_layouts.h"
#include "tests/dataserver_hostile/hostile.h"
#include "tests/dataserver_net/process_memory.h"
#include "tests/dataserver_net/raw_frames.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;
using std::chrono::milliseconds;

// Each test starts its own server, often with a small limit in its settings, goes past one bound
// and checks the outcome: an error reply, a closed connection, or memory and state that stay as
// they should. Many then do something within the bound, which shows that the limit refuses the
// excess and not the client. ExpectOthersServed checks from outside the session under test.
// Pipelined is the shared way of sending thousands of requests without waiting for a reply after
// each.
TEST(HostileBounds, ParameterLinesAreCountedBeforeTheRequestIsDecoded) {
    DataServerProcess server(DataServerProcess::Options{false, {"MAX_PARAMETER_LINES=100"}});
    StoreWire hostile(server);
    auto request = rq::BCGetInfo("KOVRAUSUARIOS");
    for (int i = 0; i < 100000; ++i)
        request.Params.emplace_back("a", "");
    auto reply = hostile.Send(request);
    EXPECT_NE(reply.ResultCode, 0);
    EXPECT_NE(reply.Message.find("linhas"), std::string::npos) << reply.Message;
    // The same session and request are used again, now with 90 lines, so the refusal must have
    // left the connection usable.
    request.Params.resize(90);
    EXPECT_EQ(hostile.Send(request).ResultCode, 0) << "within the bound it is served";
    ExpectOthersServed(server);
}

// Sends the requests in one go and reads their replies; false when one failed.
bool Pipelined(WireClient& client, const std::vector<RequestEnvelope>& requests, int first) {
    std::string batch;
    // Numbers run upward from first, so a caller that sends two batches on one connection gives
    // them ranges that do not overlap.
    for (std::size_t i = 0; i < requests.size(); ++i)
        batch += Framed(Compressed(NumberedEnvelope(requests[i], first + static_cast<int>(i))));
    if (!client.SendRaw(batch)) return false;
    // Stops at the first missing or failed reply and leaves the later ones unread, so the
    // connection should not be used after false.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        auto reply = client.ReadReply();
        if (!reply || reply->ResultCode != 0) return false;
    }
    return true;
}

TEST(HostileBounds, EventsRaisedForThousandsOfEntriesAreHeldOnce) {
    DataServerProcess server;
    StoreWire hostile(server);
    std::vector<RequestEnvelope> enters(
        2000, rq::BCUserEnter("T", "eventos.dat", true, 0, true, true, true));
    ASSERT_TRUE(Pipelined(hostile.Client(), enters, 1000));
    // Measured once the 2000 entries exist, so their own memory does not count against the events.
    const std::size_t before = ResidentBytes(server.Pid());
    std::vector<RequestEnvelope> raises(10000,
                                        rq::BCGeraEvento("T", 1, 1, 100, std::string(200, 'k')));
    // These take numbers 5000 to 14999, clear of the 1000 to 2999 used by the entries.
    ASSERT_TRUE(Pipelined(hostile.Client(), raises, 5000));
    ExpectOthersServed(server);
    // One log of at most 10000 events of about 250 bytes, not one per entry
    // (2000 copies would be about 5 GB).
    EXPECT_LT(ResidentBytes(server.Pid()), before + (std::size_t{64} << 20));
}

TEST(HostileBounds, SessionsHoldingThousandsOfEntriesEndWithoutHoldingOthersUp) {
    DataServerProcess server;
    std::vector<std::unique_ptr<StoreWire>> hostile;
    for (int i = 0; i < 4; ++i) {
        hostile.push_back(std::make_unique<StoreWire>(server));
        std::vector<RequestEnvelope> enters(
            4000, rq::BCUserEnter("T", "muitas.dat", true, 0, true, true, true));
        ASSERT_TRUE(Pipelined(hostile.back()->Client(), enters, 1));
    }
    StoreWire other(server);
    // Enters the same table, so its session count can be watched from a session that stays.
    other.Enter("T", "muitas.dat");
    hostile.clear();  // four sessions of 4000 entries each end at once
    ExpectOthersServed(server);
    int sessions = 0;
    // The server may still be removing entries after the connections close, so the count is polled
    // for about ten seconds at most. It reaches 1 when this session is the last one in the table.
    for (int attempt = 0; attempt < 100 && sessions != 1; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(milliseconds(100));
        sessions = other.Block(rq::BCThreadsCount("T")).SecondValue;
    }
    EXPECT_EQ(sessions, 1) << "their entries left";
}

TEST(HostileBounds, TablesInMemoryHoldABoundedShareOfEachSession) {
    DataServerProcess server(DataServerProcess::Options{false, {"SESSION_MEMORY_BYTES=65536"}});
    const char* lock = "KOVRALOCK";
    StoreWire hostile(server);
    hostile.Enter(lock);
    const std::string data(1000, 'x');
    int accepted = 0;
    std::string refusal;
    // Stops at the first refusal; the 200 is a ceiling in case none comes.
    for (int i = 0; i < 200 && refusal.empty(); ++i) {
        auto reply = hostile.Send(rq::BCHandleNew(lock, 0, false, true, "", data));
        if (reply.ResultCode == 0) {
            ++accepted;
        } else {
            refusal = reply.Message;
        }
    }
    // 65 records take 65000 of the 65536 bytes, and a 66th would need 66000.
    EXPECT_EQ(accepted, 65) << "65 records of 1000 bytes fit 65536";
    EXPECT_FALSE(refusal.empty());
    StoreWire other(server);
    other.Enter(lock);
    EXPECT_TRUE(other.Block(rq::BCHandleNew(lock, 0, false, true, "", data)).Ok)
        << "another session has its own share";
    // Deleting its records gives the session its share back.
    auto first = hostile.Block(rq::BCIndexRead(lock, 0));
    ASSERT_TRUE(first.Ok);
    // Removing one record brings the session down to 64000 bytes, so one more of 1000 fits again.
    hostile.Block(rq::BCHandleDelet(lock, first.FirstValue, false));
    EXPECT_TRUE(hostile.Block(rq::BCHandleNew(lock, 0, false, true, "", data)).Ok);
    ExpectOthersServed(server);
}

TEST(HostileBounds, ParentNamesLongerThanANameAreRefused) {
    DataServerProcess server;
    StoreWire hostile(server);
    hostile.Enter("FILHA", "filha.dat");
    auto reply = hostile.Send(rq::BCSetBlockFatherID("FILHA", std::string(100000, 'P')));
    EXPECT_NE(reply.ResultCode, 0);
    // The accepted name of 255 characters shows that the refusal above was about length and not
    // about setting a parent.
    EXPECT_TRUE(hostile.Block(rq::BCSetBlockFatherID("FILHA", std::string(255, 'P'))).Ok);
    ExpectOthersServed(server);
}

TEST(HostileBounds, TableIdentifiersAreCutToAName) {
    DataServerProcess server;
    StoreWire hostile(server);
    // The request itself must succeed; the small reply is what shows that the 50000 characters
    // were not echoed.
    auto reply = hostile.Send(rq::CreateHandles({{"EMPRESAS," + std::string(50000, 'I'), 0}}));
    ASSERT_EQ(reply.ResultCode, 0) << reply.Message;
    EXPECT_LT(reply.Data.size(), 1024u) << "the identifier came back whole";
}

TEST(HostileBounds, ConnectionsFromOneAddressAreBounded) {
    DataServerProcess server(DataServerProcess::Options{false, {"MAX_CONNECTIONS_PER_ADDRESS=4"}});
    std::vector<std::unique_ptr<StoreWire>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<StoreWire>(server));
    // Takes the fourth place without authenticating, so open connections count towards the bound
    // before they log in.
    WireClient flood;
    ASSERT_TRUE(flood.Connect(server.Port()));
    WireClient beyond;
    // Connecting still succeeds at the bound; the refusal shows as the server closing the
    // connection afterwards.
    ASSERT_TRUE(beyond.Connect(server.Port()));
    EXPECT_TRUE(beyond.WaitClosed(milliseconds(5000))) << "the fifth connection was kept";
    EXPECT_TRUE(held.front()->Client().Call(rq::BCGetInfo("KOVRAUSUARIOS")));
    flood.Close();
    held.pop_back();
    // Room again once connections end.
    for (int attempt = 0; attempt < 50; ++attempt) {
        WireClient again;
        ASSERT_TRUE(again.Connect(server.Port()));
        if (again.Authenticate(server.Token())) return;
        std::this_thread::sleep_for(milliseconds(100));
    }
    ADD_FAILURE() << "no connection was accepted after others ended";
}

TEST(HostileBounds, FramesAskingForAHugeWindowCloseTheConnection) {
    DataServerProcess server;
    StoreWire hostile(server);
    const std::string plain = NumberedEnvelope(rq::BCGetInfo("T"), 77);
    ZSTD_CCtx* context = ZSTD_createCCtx();
    // A window log of 27 asks the reader for 128 MiB, although the request itself is tiny.
    ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, 27);
    // With the size known, zstd could pick a window fitted to the small input, and the frame would
    // no longer ask for the large one.
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
    ZSTD_CCtx_setPledgedSrcSize(context, ZSTD_CONTENTSIZE_UNKNOWN);
    std::string packed(ZSTD_compressBound(plain.size()) + 64, '\0');
    ZSTD_inBuffer in{plain.data(), plain.size(), 0};
    ZSTD_outBuffer out{packed.data(), packed.size(), 0};
    // Fed before it is ended, so the size stays unknown and the window as asked.
    ZSTD_compressStream2(context, &out, &in, ZSTD_e_continue);
    ZSTD_inBuffer none{nullptr, 0, 0};
    // The call returns how much is still to be flushed, so zero means that the frame is complete.
    while (ZSTD_compressStream2(context, &out, &none, ZSTD_e_end) != 0) {
    }
    ZSTD_freeCCtx(context);
    packed.resize(out.pos);
    ASSERT_TRUE(hostile.Client().SendRaw(Framed(packed)));
    EXPECT_TRUE(hostile.Client().WaitClosed(milliseconds(5000)));
    ExpectOthersServed(server);
}

TEST(HostileBounds, ARawReadRefusedAsTooLargeLeavesThePositionWhereItWas) {
    DataServerProcess server(DataServerProcess::Options{true, {}});
    StoreWire client(server);
    client.Send(rq::OpenHandles(std::vector<int>{1}));
    // From position 2, a read of one record must end at 3. Any movement by the refused read would
    // change that sum.
    client.Send(rq::Seek(1, 2));
    auto refused = client.Send(rq::Read(1, 9000));  // 9000 companies do not fit one reply
    EXPECT_NE(refused.ResultCode, 0);
    auto read = client.Send(rq::Read(1, 1));
    ASSERT_EQ(read.ResultCode, 0) << read.Message;
    FilePositionReply parsed;
    ASSERT_EQ(ParseFilePositionReply(read.Data, parsed), CodecError::None);
    EXPECT_EQ(parsed.Position, 3) << "the refused read moved the position";
}

TEST(HostileBounds, AFileHeldOpenForWritingDoesNotOpenAsATable) {
    DataServerProcess server;
    StoreWire writer(server);
    ASSERT_TRUE(writer.Byte(rq::CriaDir("Dados")));
    auto created = writer.File(rq::AICreateSingle("Dados\\tabela.dat", 72));
    ASSERT_GT(created.Result, 0);
    StoreWire reader(server);
    auto refused =
        reader.Send(rq::BCUserEnter("T", "Dados\\tabela.dat", true, 0, true, true, true));
    EXPECT_NE(refused.ResultCode, 0) << "a table opened on a file another session writes";
    writer.File(rq::AIClose(created.Result));
    // The same table and path are accepted once the writer has closed its handle, so the refusal
    // came from the open file and not from the path.
    reader.Enter("T", "Dados\\tabela.dat");
    EXPECT_TRUE(reader.Block(rq::BCHandleNew("T", 1, false, true, "", "\"a\"")).Ok);
    ExpectOthersServed(server);
}

TEST(HostileBounds, ConnectionsThatNeverAuthenticateDoNotKeepWorkstationsOut) {
    DataServerProcess server(DataServerProcess::Options{false, {"MAX_CONNECTIONS=8"}});
    std::vector<std::unique_ptr<StoreWire>> working;
    for (int i = 0; i < 3; ++i)
        working.push_back(std::make_unique<StoreWire>(server));
    // More half-open connections than the server takes at all.
    std::vector<std::unique_ptr<WireClient>> idle;
    // The clients are kept in the vector so that their connections stay open on this side. With
    // the three working ones they make 15, against a limit of 8.
    for (int i = 0; i < 12; ++i) {
        idle.push_back(std::make_unique<WireClient>());
        EXPECT_TRUE(idle.back()->Connect(server.Port()));
    }
    ExpectOthersServed(server);
    // Checked after the flood and after another client was let in, so room must have been made at
    // the cost of the idle connections.
    for (auto& client : working) {
        auto reply = client->Send(rq::BCGetInfo("KOVRAUSUARIOS"));
        EXPECT_EQ(reply.ResultCode, 0) << "an authenticated connection is never the one to go";
    }
}

}  // namespace
}  // namespace kovra::testing_support

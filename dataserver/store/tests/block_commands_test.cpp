// Record-block commands through the service, several sessions at once.
#include <gtest/gtest.h>

#include "dataclient/codec/text_lines.h"
#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::DirectClient;
using testing::TempFolder;
namespace rq = kovra::requests;

constexpr const char* kTable = "KOVRAMENSCTB";
constexpr const char* kFile = "Kovra\\Mensagens\\KovraConversas.Dat";

// Two sessions on one service, so each test can look at what one did through the other. The order
// of the members matters: the service needs the folder, and the clients need the service.
class BlockCommandsTest : public ::testing::Test {
  protected:
    TempFolder root_;
    OfficeService service_{root_.Path()};
    DirectClient a_{service_, 1};
    DirectClient b_{service_, 2};
};

// Builds an event line as a flush returns it: handle, id, quoted key and kind, ended by CR LF. In
// these tests kind 1 is an insert, 2 a write, 3 a delete and 5 an insert into a linked table; 100
// is a number the client chose itself through BCGeraEvento.
std::string Event(int handle, int id, const std::string& key, int kind) {
    return "@!&EVTDADOSCOMP*&%=" + std::to_string(handle) + "," + std::to_string(id) + ",\"" + key +
           "\"," + std::to_string(kind) + "\r\n";
}

TEST_F(BlockCommandsTest, ChangesQueueEventsForEveryEntryTheWritersOwnIncluded) {
    // Each Enter makes an entry with a queue of its own, even when the same session enters the
    // same table twice.
    int a1 = a_.Enter(kTable, kFile);
    int a2 = a_.Enter(kTable, kFile);
    int b1 = b_.Enter(kTable, kFile);
    EXPECT_NE(a1, a2);
    // The argument after the table's name picks the record's id: 0 leaves it at 0, 1 takes the
    // next number in sequence, and 2 takes the number from a numeric key.
    auto inserted = a_.Block(rq::BCHandleNew(kTable, 0, false, true, "$CNV$_1", "\"x\""));
    ASSERT_TRUE(inserted.Ok);
    int h = inserted.FirstValue;
    EXPECT_TRUE(b_.Block(rq::BCHandleWrite(kTable, h, 0, "$CNV$_1", "\"y\"", true)).Ok);
    EXPECT_TRUE(b_.Block(rq::BCGeraEvento(kTable, 0, 0, 100, "$CNV$_1")).Ok);
    EXPECT_TRUE(a_.Block(rq::BCHandleDelet(kTable, h, true)).Ok);
    // Four changes made by both sessions must appear in the order they were made, and alike in all
    // three queues.
    std::string expected = Event(h, 0, "$CNV$_1", 1) + Event(h, 0, "$CNV$_1", 2) +
                           Event(0, 0, "$CNV$_1", 100) + Event(h, 0, "$CNV$_1", 3);
    for (auto [client, entry] : {std::pair{&a_, a1}, {&a_, a2}, {&b_, b1}}) {
        auto flushed = client->Block(rq::BCFlushEventos(kTable, entry));
        EXPECT_TRUE(flushed.Ok);
        EXPECT_EQ(flushed.Body, expected) << "entry " << entry;
        // A flush takes the events away from this entry alone; the other entries' queues still
        // hold theirs until they are flushed.
        EXPECT_EQ(client->Block(rq::BCFlushEventos(kTable, entry)).Body, "") << "queue emptied";
    }
    // An entry of another session is not handed out.
    EXPECT_FALSE(b_.Block(rq::BCFlushEventos(kTable, a1)).Ok);
}

TEST_F(BlockCommandsTest, AQueueKeepsTheNewestTenThousandEvents) {
    int entry = a_.Enter("KOVRAANUNCCTB");
    // 10005 events are five more than a queue holds, so numbers 1 to 5 are dropped and the oldest
    // one left is 6.
    for (int i = 1; i <= 10005; ++i)
        a_.Block(rq::BCGeraEvento("KOVRAANUNCCTB", i, i, 100, "K"));
    auto body = a_.Block(rq::BCFlushEventos("KOVRAANUNCCTB", entry)).Body;
    auto events = ParseNameValueLines(body);
    ASSERT_EQ(events.size(), 10000u);
    EXPECT_EQ(events.front().second, "6,6,\"K\",100");
    EXPECT_EQ(events.back().second, "10005,10005,\"K\",100");
}

TEST_F(BlockCommandsTest, KeyCollisionAnswersOkZeroWithTheExistingHandleNegated) {
    a_.Enter(kTable, kFile);
    b_.Enter(kTable, kFile);
    auto first = a_.Block(rq::BCHandleNew(kTable, 0, false, true, "K", "\"1\""));
    auto second = b_.Block(rq::BCHandleNew(kTable, 0, false, true, "K", "\"2\""));
    EXPECT_TRUE(first.Ok);
    EXPECT_FALSE(second.Ok);
    EXPECT_EQ(second.FirstValue, -first.FirstValue);
    EXPECT_EQ(second.RecordCount, 1);
    // Negating the answer gives the handle of the record that holds the key, so the session that
    // lost can read it at once. The first session's data is untouched.
    auto read = b_.Block(rq::BCHandleRead(kTable, -second.FirstValue));
    EXPECT_EQ(read.Body, "\"1\"");
    EXPECT_EQ(read.Text, "K");
}

TEST_F(BlockCommandsTest, ReadsByHandleIdKeyAndPositionAnswerTheWholeRecord) {
    a_.Enter("QDARQUIVOSDIVERSOSIDF", "DadudizeArquivosDiversosIdf.Dat");
    auto put = [&](const char* key) {
        return a_.Block(rq::BCHandleNew("QDARQUIVOSDIVERSOSIDF", 2, false, true, key, key));
    };
    // Inserted as 1002, 1000, 1001, so that insertion order and key order differ and the reads by
    // position below can tell them apart.
    auto c = put("0000001002");
    auto a = put("0000001000");
    put("0000001001");
    EXPECT_EQ(c.SecondValue, 1002);
    auto byId = a_.Block(rq::BCIdRead("QDARQUIVOSDIVERSOSIDF", 1000));
    EXPECT_EQ(byId.FirstValue, a.FirstValue);
    EXPECT_EQ(byId.Text, "0000001000");
    // With the prefix flag the nine characters match all three keys and the lowest key wins;
    // without it the same text must equal a whole key, and finds nothing.
    auto byKey = a_.Block(rq::BCKeyRead("QDARQUIVOSDIVERSOSIDF", "000000100", true));
    EXPECT_EQ(byKey.Text, "0000001000") << "first in key order";
    EXPECT_EQ(byKey.SecondValue, 1000);
    EXPECT_FALSE(a_.Block(rq::BCKeyRead("QDARQUIVOSDIVERSOSIDF", "000000100", false)).Ok);
    EXPECT_FALSE(a_.Block(rq::BCKeyRead("QDARQUIVOSDIVERSOSIDF", "", false)).Ok);
    EXPECT_EQ(a_.Block(rq::BCIndexRead("QDARQUIVOSDIVERSOSIDF", 0)).Text, "0000001002");
    a_.Block(rq::BCSelChaveIndexada("QDARQUIVOSDIVERSOSIDF", true));
    EXPECT_EQ(a_.Block(rq::BCIndexRead("QDARQUIVOSDIVERSOSIDF", 0)).Text, "0000001000");
    // Three records fill positions 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(a_.Block(rq::BCIndexRead("QDARQUIVOSDIVERSOSIDF", 3)).Ok);
    // Index order is the session's own choice.
    b_.Enter("QDARQUIVOSDIVERSOSIDF", "dadudizearquivosdiversosidf.dat");
    EXPECT_EQ(b_.Block(rq::BCIndexRead("QDARQUIVOSDIVERSOSIDF", 0)).Text, "0000001002");
}

TEST_F(BlockCommandsTest, BlockReadsSendBlockLinesAndKeepTheClientWaitingOnBigBlocks) {
    a_.Enter("T");
    for (int i = 0; i < 1200; ++i) {
        char key[16];
        // Keys are written from K1199 down to K0000 while ids count up from 1, so K0100 comes in
        // the round with i = 1099 and gets id 1100.
        std::snprintf(key, sizeof key, "K%04d", 1199 - i);
        a_.Block(rq::BCHandleNew("T", 1, false, true, key, "\"v\",\"w\""));
    }
    a_.Block(rq::BCSelChaveIndexada("T", true));
    auto block = a_.Block(rq::BCIndexReadBlock("T", 100, 1000));
    EXPECT_EQ(block.FirstValue, 1000);
    auto records = ParseBlockLines(block.Body);
    ASSERT_EQ(records.size(), 1000u);
    EXPECT_EQ(records[0].Key, "K0100");
    EXPECT_EQ(records[0].Id, 1100);
    EXPECT_EQ(records[0].Data, "\"v\",\"w\"");
    // A block this large must make the service send at least one sign of life while the client
    // waits for the reply.
    EXPECT_GE(a_.keepAlives(), 1);
    // Of 1200 records 50 are left from position 1150, so a request for 100 answers 50; starting at
    // 1200 answers none and is no error.
    auto tail = a_.Block(rq::BCIndexReadBlock("T", 1150, 100));
    EXPECT_EQ(tail.FirstValue, 50);
    EXPECT_EQ(a_.Block(rq::BCIndexReadBlock("T", 1200, 100)).FirstValue, 0);
}

TEST_F(BlockCommandsTest, InsertIntoALinkedTableQueuesKindFiveForTheParentRecord) {
    int listA = a_.Enter(kTable, kFile);
    int listB = b_.Enter(kTable, kFile);
    auto conversation = a_.Block(rq::BCHandleNew(kTable, 0, false, true, "$CNV$_9", "\"c\""));
    // Empties both queues of the conversation's own insert, so that what the later flushes return
    // comes from the message inserts alone.
    a_.Block(rq::BCFlushEventos(kTable, listA));
    b_.Block(rq::BCFlushEventos(kTable, listB));

    const std::string messages = "KovraConversaID_$CNV$_9";
    const std::string file = "Kovra\\Mensagens\\KovraConversaID_$CNV$_9.dat";
    int own = a_.Enter(messages, file);
    // Two requests make the link: the name of the parent table and the key of the record in it.
    // Both must come before the inserts for these to be reported to the parent.
    a_.Block(rq::BCSetBlockFatherID(messages, kTable));
    a_.Block(rq::BCSetBlockFatherRecKey(messages, "$CNV$_9"));
    auto m1 = a_.Block(rq::BCHandleNew(messages, 1, false, true, "", "texto 1"));
    auto m2 = a_.Block(rq::BCHandleNew(messages, 1, false, true, "", "texto 2"));
    EXPECT_EQ(m1.SecondValue, 1);
    EXPECT_EQ(m2.SecondValue, 2);

    // The event carries the conversation's handle and key, not the message's. Two messages queue
    // two events; they are not merged into one.
    auto kindFive = Event(conversation.FirstValue, 0, "$CNV$_9", 5);
    EXPECT_EQ(b_.Block(rq::BCFlushEventos(kTable, listB)).Body, kindFive + kindFive);
    EXPECT_EQ(a_.Block(rq::BCFlushEventos(kTable, listA)).Body, kindFive + kindFive);
    // The message table's own entry sees ordinary inserts with the messages' handles and ids.
    // Their keys are empty, and empty keys do not collide.
    EXPECT_EQ(a_.Block(rq::BCFlushEventos(messages, own)).Body,
              Event(m1.FirstValue, 1, "", 1) + Event(m2.FirstValue, 2, "", 1));

    // The list asks for the message count of the conversation's table.
    auto info = b_.Block(rq::BCBlockSonReadInfo(kTable, conversation.FirstValue));
    EXPECT_TRUE(info.Ok);
    // The 13 characters end at the comma after the count. The rest is the message table's change
    // stamp in decimal text, hence the comparison within a tolerance.
    EXPECT_EQ(info.Body.substr(0, 13), "BLOCOFILHO=2,");
    EXPECT_NEAR(std::stod(info.Body.substr(13)), m2.ChangeStamp, 1e-9);
    // Also when nobody has the message table open any more.
    a_.Block(rq::BCUserLeave(messages, own));
    EXPECT_EQ(b_.Block(rq::BCBlockSonReadInfo(kTable, conversation.FirstValue)).Body, info.Body);
    EXPECT_FALSE(b_.Block(rq::BCBlockSonReadInfo(kTable, 9999)).Ok);
}

TEST_F(BlockCommandsTest, ALockInsertedByASessionGoesWhenTheSessionEnds) {
    const char* lock = "KOVRAMENSCTBLOCK";
    a_.Enter(lock);
    int watcher = b_.Enter(lock);
    // A lock is simply a record with the conversation's key: whoever inserts it first holds it,
    // and a second insert of that key is refused as a collision.
    auto taken = a_.Block(rq::BCHandleNew(lock, 0, false, true, "$CNV$_9", ""));
    ASSERT_TRUE(taken.Ok);
    auto own = b_.Block(rq::BCHandleNew(lock, 0, false, true, "$CNV$_8", ""));
    EXPECT_TRUE(b_.Block(rq::BCKeyRead(lock, "$CNV$_9", false)).Ok);
    EXPECT_FALSE(b_.Block(rq::BCHandleNew(lock, 0, false, true, "$CNV$_9", "")).Ok);
    // Clears the events of both inserts, so the flush after the close can hold nothing but the
    // deletion.
    b_.Block(rq::BCFlushEventos(lock, watcher));

    // Ending the session deletes the records it inserted, and watchers get the same kind 3 event
    // as for a deletion by request.
    a_.Close();
    EXPECT_FALSE(b_.Block(rq::BCKeyRead(lock, "$CNV$_9", false)).Ok);
    EXPECT_TRUE(b_.Block(rq::BCKeyRead(lock, "$CNV$_8", false)).Ok) << "other locks stay";
    EXPECT_EQ(b_.Block(rq::BCFlushEventos(lock, watcher)).Body,
              Event(taken.FirstValue, 0, "$CNV$_9", 3));
    EXPECT_EQ(b_.Block(rq::BCGetInfo(lock)).RecordCount, 1);
    EXPECT_TRUE(b_.Block(rq::BCHandleDelet(lock, own.FirstValue, true)).Ok);
}

TEST_F(BlockCommandsTest, ThreadsCountCountsSessionsNotEntries) {
    a_.Enter(kTable, kFile);
    // The path differs from kFile just in letter case, so it names the same table and the session
    // still counts once.
    int second = a_.Enter(kTable, "KOVRA\\MENSAGENS\\kovraconversas.dat");
    EXPECT_EQ(a_.Block(rq::BCThreadsCount(kTable)).SecondValue, 1);
    int other = b_.Enter(kTable, kFile);
    EXPECT_EQ(a_.Block(rq::BCThreadsCount(kTable)).SecondValue, 2);
    b_.Block(rq::BCUserLeave(kTable, other));
    // The first session is still counted through both of its entries; leaving the second one does
    // not need the first to go.
    EXPECT_EQ(a_.Block(rq::BCThreadsCount(kTable)).SecondValue, 1);
    EXPECT_TRUE(a_.Block(rq::BCUserLeave(kTable, second)).Ok);
    EXPECT_FALSE(b_.Block(rq::BCUserLeave(kTable, other)).Ok) << "left already";
}

TEST_F(BlockCommandsTest, CountsAndStatusTravelWithEveryReply) {
    a_.Enter("KovraConversaID_XHV", "Kovra\\Mensagens\\KovraConversaID_XHV.dat");
    double stamp = a_.Block(rq::BCGetInfo("KovraConversaID_XHV")).ChangeStamp;
    for (const char* key :
         {"0000000001USRUSRCTB00007", "0000000002USRUSRCTB00007", "0000000002USRUSRCTB00003"}) {
        auto reply = a_.Block(rq::BCHandleNew("KovraConversaID_XHV", 0, false, true, key, ""));
        EXPECT_GT(reply.ChangeStamp, stamp);
        stamp = reply.ChangeStamp;
    }
    // The keys are a ten-digit message number followed by a user. This prefix is matched after the
    // number and finds messages 1 and 2; the prefix further down is matched from the start and
    // finds the two users of message 2.
    auto count = a_.Block(rq::BCKeyCount("KovraConversaID_XHV", "USRUSRCTB00007", true));
    EXPECT_EQ(count.SecondValue, 2);
    EXPECT_EQ(count.RecordCount, 3);
    // Counting is a read, so the stamp is still that of the last insert.
    EXPECT_EQ(count.ChangeStamp, stamp);
    EXPECT_EQ(a_.Block(rq::BCKeyCount("KovraConversaID_XHV", "0000000002USR", true)).SecondValue,
              2);
}

TEST_F(BlockCommandsTest, AppendInsertsLikeNewAndLoadFromFileAnswersTheStatus) {
    a_.Enter("T");
    auto appended = a_.Block(rq::BCHandleAppend("T", 1, false, true, "K", "\"d\""));
    EXPECT_TRUE(appended.Ok);
    EXPECT_EQ(appended.SecondValue, 1);
    EXPECT_EQ(a_.Block(rq::BCHandleAppend("T", 1, false, true, "K", "")).FirstValue,
              -appended.FirstValue);
    auto loaded = a_.Block(rq::BCLoadFromFile("T"));
    EXPECT_TRUE(loaded.Ok);
    EXPECT_EQ(loaded.RecordCount, 1);
    // Neither the refused second append nor the load moved the stamp, and the count is still 1.
    EXPECT_EQ(loaded.ChangeStamp, appended.ChangeStamp);
    // Commands this system never issues answer a plain "no".
    EXPECT_FALSE(a_.Block(rq::BCZap("T")).Ok);
    EXPECT_EQ(a_.Block(rq::BCGetInfo("T")).RecordCount, 1);
}

struct BadRequest {
    const char* name;
    RequestEnvelope request;
};

TEST_F(BlockCommandsTest, BadRequestsAreErrorRepliesAndChangeNothing) {
    a_.Enter("T");
    RequestEnvelope badNumber = rq::BCHandleRead("T", 1);
    // The second parameter is the handle. A number must be readable to its last character, so 12x
    // is refused, not taken as 12.
    badNumber.Params[1].second = "12x";
    RequestEnvelope missing = rq::BCHandleRead("T", 1);
    missing.Params.pop_back();
    missing.Params.pop_back();
    RequestEnvelope unknown;
    unknown.Command = 94;
    // A key of 256 characters is already too long, whether it is inserted or counted, and a table
    // file may neither climb out of the folder nor be given as an absolute path.
    std::vector<BadRequest> cases = {
        {"OversizedKey", rq::BCHandleNew("T", 0, false, true, std::string(256, 'k'), "")},
        {"OversizedWriteKey", rq::BCHandleWrite("T", 1, 0, std::string(300, 'k'), "", true)},
        {"OversizedCountKey", rq::BCKeyCount("T", std::string(256, 'k'), true)},
        {"UnreadableNumber", badNumber},
        {"MissingParameter", missing},
        {"NoSuchCommand", unknown},
        {"HostileTableFile", rq::BCUserEnter("U", "..\\..\\x.dat", true, 0, true, true, true)},
        {"AbsoluteTableFile", rq::BCUserEnter("U", "/tmp/x.dat", true, 0, true, true, true)},
    };
    for (auto& c : cases) {
        // Malformed requests answer a result code other than zero and a message. That differs from
        // the plain no, a well-formed reply with Ok false, which a table that is not open gets
        // below.
        auto reply = a_.Send(c.request);
        EXPECT_NE(reply.ResultCode, 0) << c.name;
        EXPECT_FALSE(reply.Message.empty()) << c.name;
    }
    EXPECT_EQ(a_.Block(rq::BCGetInfo("T")).RecordCount, 0);
    // A table this session did not open is a plain "no".
    auto notOpen = a_.Block(rq::BCGetInfo("NAOABERTA"));
    EXPECT_FALSE(notOpen.Ok);
    EXPECT_FALSE(notOpen.Text.empty());
}

TEST_F(BlockCommandsTest, RecordsTooLargeForOneReplyAreRefused) {
    a_.Enter("T");
    // The limit is 4194304 bytes of data, and one byte more is refused.
    const std::size_t largest = 4 * 1024 * 1024;
    auto stored = a_.Block(rq::BCHandleNew("T", 1, false, true, "K", std::string(largest, 'd')));
    ASSERT_TRUE(stored.Ok);
    auto read = a_.Block(rq::BCHandleRead("T", stored.FirstValue));
    EXPECT_EQ(read.Body.size(), largest) << "the largest record reads back whole";

    const std::string tooLarge(largest + 1, 'd');
    // Both ways of storing data must check the size, or a small record could be grown past the
    // limit by a write.
    for (auto request : {rq::BCHandleNew("T", 1, false, true, "L", tooLarge),
                         rq::BCHandleWrite("T", stored.FirstValue, 0, "K", tooLarge, true)}) {
        auto reply = a_.Send(request);
        EXPECT_NE(reply.ResultCode, 0) << request.Command;
        EXPECT_EQ(reply.Message, "Registro grande demais.") << request.Command;
    }
    EXPECT_EQ(a_.Block(rq::BCGetInfo("T")).RecordCount, 1);
    // The refused write must leave the old data whole, not cut short or emptied.
    EXPECT_EQ(a_.Block(rq::BCHandleRead("T", stored.FirstValue)).Body.size(), largest);
}

}  // namespace
}  // namespace kovra::server

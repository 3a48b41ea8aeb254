// The disk an office may take: below the free-space floor and past the
// office's or a session's quota, writes are refused with a clear error
// before anything is written, and reads go on.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/dataserver_hostile/hostile.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;

// Create, write in pieces, close; false at the first refused request.
bool Upload(StoreWire& wire, std::string_view path, std::string_view bytes) {
    auto created = wire.Client().Call(rq::AICreateSingle(path, 72));
    IndividualFileReply file;
    // The reply's data is parsed only once a reply has come with code 0, and the file number
    // counts only when positive, so a refused creation never leads to a write.
    if (!created || created->ResultCode != 0 ||
        ParseIndividualFileReply(created->Data, file) != CodecError::None || file.Result <= 0) {
        return false;
    }
    const int number = file.Result;
    bool ok = true;
    // Pieces of 512 KiB: a 1,000,000-byte upload goes out as 524,288 and then 475,712 bytes, since
    // `substr` stops at the end. Empty content sends no write and leaves just the created file.
    for (std::size_t at = 0; ok && at < bytes.size(); at += 524288) {
        auto written = wire.Client().Call(rq::AIWrite(number, bytes.substr(at, 524288)));
        ok = written && written->ResultCode == 0;
    }
    // Sent even after a refused write, so that the number is not left open in a session that goes
    // on. `ok` still decides the result, so a good close cannot hide a failed write.
    auto closed = wire.Client().Call(rq::AIClose(number));
    return ok && closed && closed->ResultCode == 0;
}

TEST(HostileDisk, BelowTheFreeSpaceFloorWritesAreRefusedAndReadsServed) {
    // The floor is 2^40, so the test holds only on a disk with less than that free.
    DataServerProcess server(DataServerProcess::Options{false, {"FREE_SPACE_FLOOR=1099511627776"}});
    // Put straight on the disk, because an upload would meet the very refusal under test. The
    // temporary stream closes at the end of the statement, so the bytes are there before the
    // server reads them.
    std::ofstream(server.OfficeDir() / "lido.txt") << "ja estava";
    StoreWire client(server);
    // Creation still succeeds below the floor; the refusal comes with the first data.
    auto created = client.File(rq::AICreateSingle("novo.txt", 72));
    ASSERT_GT(created.Result, 0);
    auto write = client.Send(rq::AIWrite(created.Result, "dados"));
    EXPECT_NE(write.ResultCode, 0);
    // The message arrives in a single-byte encoding, where E7 is the c with cedilla.
    EXPECT_NE(write.Message.find("espa\xE7o em disco"), std::string::npos) << write.Message;
    client.File(rq::AIClose(created.Result));
    client.Enter("T", "tabela.dat");
    auto insert = client.Send(rq::BCHandleNew("T", 1, false, true, "", "\"x\""));
    EXPECT_NE(insert.ResultCode, 0);
    EXPECT_EQ(client.Block(rq::BCGetInfo("T")).RecordCount, 0) << "nothing half-written";
    EXPECT_EQ(client.Download("lido.txt"), "ja estava");
}

TEST(HostileDisk, QuotasOfTheOfficeAndOfASessionAreKept) {
    DataServerProcess server(DataServerProcess::Options{
        false, {"OFFICE_QUOTA_BYTES=4000000", "SESSION_QUOTA_BYTES=1500000"}});
    const std::string megabyte(1000000, 'm');
    StoreWire first(server);
    ASSERT_TRUE(Upload(first, "um.bin", megabyte));
    // The session has used 1,000,000 of its 1,500,000 bytes, so the first piece alone, 524,288
    // more, would pass the limit.
    EXPECT_FALSE(Upload(first, "dois.bin", megabyte)) << "past the session's quota";
    // Each new connection starts with its own session allowance, which lets the office fill up
    // without any one session reaching its limit.
    StoreWire second(server);
    ASSERT_TRUE(Upload(second, "tres.bin", megabyte));
    StoreWire third(server);
    ASSERT_TRUE(Upload(third, "quatro.bin", megabyte));
    StoreWire fourth(server);
    auto created = fourth.File(rq::AICreateSingle("cinco.bin", 72));
    // This session has stored nothing yet, so 1,000,000 bytes fit its own quota and only the
    // office's can refuse them. The three complete uploads already hold 3,000,000 of the
    // 4,000,000.
    auto refused = fourth.Send(rq::AIWrite(created.Result, megabyte));
    EXPECT_NE(refused.ResultCode, 0) << "past the office's quota";
    EXPECT_NE(refused.Message.find("cota"), std::string::npos) << refused.Message;
    fourth.File(rq::AIClose(created.Result));
    // Deleting files gives the office its room back.
    EXPECT_TRUE(fourth.Byte(rq::FileDelete("um.bin")));
    // Also shows that the refused write was not charged to the session: counted twice, the
    // megabyte would pass 1,500,000.
    EXPECT_TRUE(Upload(fourth, "cinco.bin", megabyte));
    EXPECT_EQ(fourth.Download("tres.bin"), megabyte);
}

}  // namespace
}  // namespace kovra::testing_support

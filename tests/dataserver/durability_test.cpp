// What the server acknowledged is there after it is killed with SIGKILL and
// started again: record-block inserts and writes, and file writes.
#include <gtest/gtest.h>

#include "dataclient/codec/text_lines.h"
#include "tests/dataserver/store_wire.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;

// The first client makes changes and waits for each reply, the server is killed while that client
// is still connected, and a second client then checks what the restarted server holds.
TEST(StoreDurability, AcknowledgedInsertsAndFileWritesSurviveAKilledServer) {
    DataServerProcess server;
    const char* table = "KovraConversaID_$CNV$_X";
    const char* file = "Kovra\\Mensagens\\KovraConversaID_$CNV$_X.dat";
    std::string big(1500000, '\0');
    // The pattern repeats every 253 bytes, which divides no power of two, so a misplaced piece
    // shows up in the comparison. Shifted by 65536 bytes, for example, the values would be off by
    // 9, since 65536 % 253 is 9.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i % 253);
    {
        StoreWire client(server);
        client.Enter(table, file);
        for (int i = 1; i <= 100; ++i) {
            auto reply = client.Block(
                rq::BCHandleNew(table, 1, false, true, "", "mensagem " + std::to_string(i)));
            ASSERT_TRUE(reply.Ok);
            // SecondValue is the id given to the new record. It must run from 1 to 100 here,
            // because the checks after the restart rely on the record at index 99 having id 100.
            ASSERT_EQ(reply.SecondValue, i);
        }
        // Index 0 is the first record inserted. The reply's FirstValue is the handle the write
        // needs, and 1 is that record's id.
        auto first = client.Block(rq::BCIndexRead(table, 0));
        ASSERT_TRUE(
            client.Block(rq::BCHandleWrite(table, first.FirstValue, 1, "", "alterada", true)).Ok);
        ASSERT_TRUE(client.Byte(rq::CriaDir("Kovra\\Anexos")));
        ASSERT_TRUE(client.Upload("Kovra\\Anexos\\grande.dat", big));
        // Acknowledged writes of a file that was never closed.
        ASSERT_TRUE(client.Upload("Kovra\\Anexos\\aberto.dat", "ainda aberto", false));
        // Killing inside the block means the client has not been destroyed yet, so no orderly
        // leave or disconnect comes before the server's end.
        server.Kill9();
    }
    server.Restart();
    StoreWire client(server);
    client.Enter(table, file);
    auto info = client.Block(rq::BCGetInfo(table));
    EXPECT_EQ(info.RecordCount, 100);
    // Asking for 200 when 100 are expected lets a record that was duplicated by the recovery show
    // up in the size.
    auto block = ParseBlockLines(client.Block(rq::BCIndexReadBlock(table, 0, 200)).Body);
    ASSERT_EQ(block.size(), 100u);
    EXPECT_EQ(block[0].Data, "alterada");
    EXPECT_EQ(block[99].Data, "mensagem 100");
    EXPECT_EQ(block[99].Id, 100);
    // Numbering goes on after the restart.
    EXPECT_EQ(client.Block(rq::BCHandleNew(table, 1, false, true, "", "nova")).SecondValue, 101);
    EXPECT_EQ(client.Download("Kovra\\Anexos\\grande.dat"), big);
    EXPECT_EQ(client.Download("Kovra\\Anexos\\aberto.dat"), "ainda aberto");
}

// Checks the file's bytes rather than the table's replies: the records must be in what a plain
// download returns, even though no client has entered the table since the restart.
TEST(StoreDurability, ATableFileCopiedAfterACrashHoldsEveryAcknowledgedRecord) {
    DataServerProcess server;
    const char* table = "KovraConversaID_$CNV$_Y";
    const char* file = "Kovra\\Mensagens\\KovraConversaID_$CNV$_Y.dat";
    {
        StoreWire client(server);
        client.Enter(table, file);
        for (int i = 1; i <= 40; ++i) {
            ASSERT_TRUE(client.Block(rq::BCHandleNew(table, 1, false, true, "", "m")).Ok);
        }
        server.Kill9();
    }
    server.Restart();
    // Nobody opens the table: its file is copied as plain bytes, as archiving does.
    StoreWire client(server);
    auto bytes = client.Download(file);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(client.Byte(rq::CriaDir("Kovra\\Mensagens\\Arquivadas")));
    ASSERT_TRUE(client.Upload("Kovra\\Mensagens\\Arquivadas\\copia.dat", bytes));
    // Entering the copy under another table name makes the count of 40 come from the uploaded
    // bytes, not from the original table.
    client.Enter("COPIA", "Kovra\\Mensagens\\Arquivadas\\copia.dat");
    EXPECT_EQ(client.Block(rq::BCGetInfo("COPIA")).RecordCount, 40);
}

}  // namespace
}  // namespace kovra::testing_support

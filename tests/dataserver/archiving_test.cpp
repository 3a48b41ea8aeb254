// Archiving a conversation as the client does it, over the wire, on the demo
// office: lock, copy the record's file and the conversation's two table files
// into the archive folder, delete the record and the old files. The archive
// table then shows the conversation with its messages and readings.
#include <gtest/gtest.h>

#include "dataclient/codec/text_lines.h"
#include "foundation/comma_list.h"
#include "tests/dataserver/store_wire.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;

constexpr const char* kSection = "KOVRAMENSCTB";
constexpr const char* kSectionFile = "Kovra\\Mensagens\\KovraConversas.Dat";
constexpr const char* kLock = "KOVRAMENSCTBLOCK";
constexpr const char* kArchive = "KOVRAMENSCTB_ARQ";
constexpr const char* kArchiveFile = "Kovra\\Mensagens\\Arquivadas\\KovraConversas.Dat";
constexpr const char* kKey = "$CNV$_001000_000001_20250500_USRCTB00001_20250602091500000";

std::string FileNameOf(const std::string& path) {
    return path.substr(path.rfind('\\') + 1);
}

class ArchivingTest : public ::testing::Test {
  protected:
    ArchivingTest() : server_(DataServerProcess::Options{true, {}}) {}

    std::string Messages() const { return std::string("KovraConversaID_") + kKey; }
    std::string MessagesFile(const char* folder) const {
        return std::string(folder) + "\\" + Messages() + ".dat";
    }
    std::string ReadingsFile(const char* folder) const {
        return std::string(folder) + "\\" + Messages() + "HV.dat";
    }

    DataServerProcess server_;
};

TEST_F(ArchivingTest, TheArchiveShowsTheConversationWithItsMessagesAndReadings) {
    StoreWire ana(server_);
    StoreWire viewer(server_);
    ana.Enter(kSection, kSectionFile);
    ana.Enter(kLock);
    ana.Block(rq::BCSelChaveIndexada(kSection, true));
    auto record = ana.Block(rq::BCKeyRead(kSection, kKey, false));
    ASSERT_TRUE(record.Ok);
    int archiveEntry = viewer.Enter(kArchive, kArchiveFile);
    int archivedBefore = viewer.Block(rq::BCGetInfo(kArchive)).RecordCount;
    viewer.Block(rq::BCFlushEventos(kArchive, archiveEntry));

    // 1 to 5: not locked, messages present, lock taken, nobody else inside.
    EXPECT_FALSE(ana.Block(rq::BCKeyRead(kLock, kKey, false)).Ok);
    int messagesEntry = ana.Enter(Messages(), MessagesFile("Kovra\\Mensagens"));
    EXPECT_EQ(ana.Block(rq::BCGetInfo(Messages())).RecordCount, 3);
    auto lock = ana.Block(rq::BCHandleNew(kLock, 0, false, true, kKey, ""));
    ASSERT_TRUE(lock.Ok);
    EXPECT_EQ(ana.Block(rq::BCThreadsCount(Messages())).SecondValue, 1);
    // 6: the record with its current counts.
    ASSERT_TRUE(ana.Block(rq::BCHandleWrite(kSection, record.FirstValue, record.SecondValue, kKey,
                                            record.Body, false))
                    .Ok);
    // 7: the archive folder, then the three copies keeping each file name.
    ASSERT_TRUE(ana.Byte(rq::CriaDir("Kovra\\Mensagens\\Arquivadas")));
    auto recordFile = ana.Block(rq::BCFileName(kSection, record.FirstValue)).Body;
    auto messagesFile = ana.Block(rq::BCFileName(Messages(), 0)).Body;
    EXPECT_EQ(messagesFile, MessagesFile("Kovra\\Mensagens"));
    for (const auto& source : {recordFile, messagesFile, ReadingsFile("Kovra\\Mensagens")}) {
        auto bytes = ana.Download(source);
        ASSERT_FALSE(bytes.empty()) << source;
        ASSERT_TRUE(ana.Upload("Kovra\\Mensagens\\Arquivadas\\" + FileNameOf(source), bytes));
    }
    ASSERT_TRUE(ana.Block(rq::BCHandleDelet(kSection, record.FirstValue, true)).Ok);
    EXPECT_TRUE(ana.Byte(rq::FileDelete(MessagesFile("Kovra\\Mensagens"))));
    EXPECT_TRUE(ana.Byte(rq::FileDelete(ReadingsFile("Kovra\\Mensagens"))));
    // 8: unlock and close.
    ana.Block(rq::BCHandleDelet(kLock, lock.FirstValue, true));
    ana.Block(rq::BCUserLeave(Messages(), messagesEntry));

    EXPECT_FALSE(ana.Block(rq::BCKeyRead(kSection, kKey, false)).Ok);
    EXPECT_FALSE(ana.Byte(rq::FileExists(MessagesFile("Kovra\\Mensagens"))));

    // The archive window opens its table and finds the conversation.
    StoreWire archive(server_);
    archive.Enter(kArchive, kArchiveFile);
    archive.Block(rq::BCSelChaveIndexada(kArchive, true));
    auto info = archive.Block(rq::BCGetInfo(kArchive));
    EXPECT_EQ(info.RecordCount, archivedBefore + 1);
    auto archived = archive.Block(rq::BCKeyRead(kArchive, kKey, false));
    ASSERT_TRUE(archived.Ok);
    EXPECT_EQ(archived.Body, record.Body);
    // Whoever had the archive open learns of it.
    auto events = viewer.Block(rq::BCFlushEventos(kArchive, archiveEntry)).Body;
    EXPECT_NE(events.find(std::string("\"") + kKey + "\",1"), std::string::npos) << events;

    auto archivedMessages = Messages();
    archive.Enter(archivedMessages, MessagesFile("Kovra\\Mensagens\\Arquivadas"));
    auto lines = ParseBlockLines(archive.Block(rq::BCIndexReadBlock(archivedMessages, 0, 10)).Body);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].Id, 3);
    archive.Enter(archivedMessages + "HV", ReadingsFile("Kovra\\Mensagens\\Arquivadas"));
    EXPECT_EQ(
        archive.Block(rq::BCKeyCount(archivedMessages + "HV", "USRUSRCTB00004", true)).SecondValue,
        2);
    auto count = archive.Block(rq::BCBlockSonReadInfo(kArchive, archived.FirstValue));
    EXPECT_TRUE(count.Ok);

    // Opening the active table again does not bring the conversation back.
    StoreWire later(server_);
    later.Enter(kSection, kSectionFile);
    EXPECT_FALSE(later.Block(rq::BCKeyRead(kSection, kKey, false)).Ok);
}

TEST_F(ArchivingTest, AnotherWorkstationInsideTheConversationBlocksIt) {
    StoreWire ana(server_);
    StoreWire daniel(server_);
    ana.Enter(Messages(), MessagesFile("Kovra\\Mensagens"));
    daniel.Enter(Messages(), MessagesFile("Kovra\\Mensagens"));
    EXPECT_EQ(ana.Block(rq::BCThreadsCount(Messages())).SecondValue, 2);
    EXPECT_FALSE(ana.Byte(rq::FileDelete(MessagesFile("Kovra\\Mensagens"))));
    EXPECT_EQ(daniel.Block(rq::BCGetInfo(Messages())).RecordCount, 3);
}

}  // namespace
}  // namespace kovra::testing_support

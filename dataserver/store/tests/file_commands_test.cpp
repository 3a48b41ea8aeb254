// File commands through the service: pieces, positions, file numbers per
// session, refused paths, and the guard around table files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dataserver/store/block_table.h"
#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::DirectClient;
using testing::TempFolder;
namespace rq = kovra::requests;

// Sends file requests through two sessions, a_ and b_, of one service and checks both the replies
// and what is left on disk. The office is a subfolder of the temporary folder, which lets a test
// place a file beside the root and see that no command touches it. Byte reads the replies that
// hold one yes-or-no byte, File those that carry a file number, size or position. Upload runs the
// whole sequence of create, cut, write and close.
class FileCommandsTest : public ::testing::Test {
  protected:
    // Expects the request to succeed, with false as a normal answer. A refused request fails the
    // test here, so refusals are checked through Send instead.
    bool Byte(RequestEnvelope request) {
        auto reply = a_.Send(std::move(request));
        EXPECT_EQ(reply.ResultCode, 0) << reply.Message;
        EXPECT_EQ(reply.Data.size(), 1u);
        return !reply.Data.empty() && reply.Data[0] != 0;
    }
    // Both sessions share storage_ for their replies, so copy what is needed out of Data before
    // the next call.
    IndividualFileReply File(DirectClient& client, RequestEnvelope request) {
        return client.File(std::move(request), storage_);
    }
    // The file is cut before the first write, so a longer old file leaves no tail. 700001 bytes go
    // out as 300000, 300000 and 100001; empty input writes nothing and leaves an empty file.
    std::string Upload(std::string_view path, const std::string& bytes) {
        auto created = File(a_, rq::AICreateSingle(path));
        EXPECT_GT(created.Result, 0);
        File(a_, rq::AITruncate(created.Result));
        for (std::size_t at = 0; at < bytes.size(); at += 300000) {
            auto piece = std::string_view(bytes).substr(at, 300000);
            EXPECT_EQ(File(a_, rq::AIWrite(created.Result, piece)).Result,
                      static_cast<int>(piece.size()));
        }
        EXPECT_EQ(File(a_, rq::AIClose(created.Result)).Result, 1);
        return bytes;
    }

    // Members are built in this order and destroyed in reverse: the root needs the folder, the
    // service the root, and the clients the service.
    TempFolder folder_;
    std::filesystem::path root_ = folder_.Path() / "office";
    OfficeService service_{root_};
    DirectClient a_{service_, 1};
    DirectClient b_{service_, 2};
    std::string storage_;
};

TEST_F(FileCommandsTest, UploadAndDownloadInPiecesOfAtMost524288Bytes) {
    EXPECT_TRUE(Byte(rq::CriaDir("ARQUIVOSDIVERSOS\\0007")));
    // Another spelling of an existing folder also answers yes, so creating a folder twice is no
    // error.
    EXPECT_TRUE(Byte(rq::CriaDir("arquivosdiversos\\0007")));
    // One byte more than a round size, filled with a pattern that repeats only after 251 bytes (0,
    // 7, 14, ...). As 251 divides neither piece size, a piece lost or put in the wrong place shows
    // up in the comparison.
    std::string bytes(700001, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    Upload("ARQUIVOSDIVERSOS\\0007\\guia.pdf", bytes);
    EXPECT_TRUE(Byte(rq::FileExists("arquivosdiversos\\0007\\GUIA.PDF")));

    auto opened = File(a_, rq::AIOpen("ARQUIVOSDIVERSOS\\0007\\guia.pdf"));
    ASSERT_GT(opened.Result, 0);
    EXPECT_EQ(opened.FileSize, 700001);
    // Asking for more than the limit is no error: the reply is cut to 524288 and the position
    // moves by what was delivered.
    auto first = File(a_, rq::AIRead(opened.Result, 1000000));
    EXPECT_EQ(first.Result, 524288);
    EXPECT_EQ(first.FilePosition, 524288);
    std::string got(first.Data.substr(0, first.Result));
    auto second = File(a_, rq::AIRead(opened.Result, 524288));
    // The remaining 175713 bytes.
    EXPECT_EQ(second.Result, 700001 - 524288);
    got += second.Data.substr(0, second.Result);
    EXPECT_EQ(got, bytes);
    // At the end of the file a read answers 0 bytes rather than an error; the copy loop of the
    // table test stops on this.
    EXPECT_EQ(File(a_, rq::AIRead(opened.Result, 10)).Result, 0);
    EXPECT_EQ(File(a_, rq::AISeek(opened.Result, 5)).Result, 1);
    EXPECT_EQ(File(a_, rq::AIPos(opened.Result)).FilePosition, 5);
    EXPECT_EQ(File(a_, rq::AISize(opened.Result)).FileSize, 700001);
    // Asking for position and size did not move the file position, so this read still starts at 5.
    EXPECT_EQ(File(a_, rq::AIRead(opened.Result, 3)).Data.substr(0, 3), bytes.substr(5, 3));
    File(a_, rq::AIClose(opened.Result));

    // Writing again over a longer file and cutting it leaves only the new bytes.
    Upload("ARQUIVOSDIVERSOS\\0007\\guia.pdf", "novo");
    auto again = File(a_, rq::AIOpen("ARQUIVOSDIVERSOS\\0007\\guia.pdf"));
    EXPECT_EQ(again.FileSize, 4);
    EXPECT_TRUE(Byte(rq::FileDelete("ARQUIVOSDIVERSOS\\0007\\guia.pdf")));
    EXPECT_FALSE(Byte(rq::FileExists("ARQUIVOSDIVERSOS\\0007\\guia.pdf")));
    // Deleting a file that is gone answers no, without an error code.
    EXPECT_FALSE(Byte(rq::FileDelete("ARQUIVOSDIVERSOS\\0007\\guia.pdf")));
}

TEST_F(FileCommandsTest, MissingFilesAnswerFileNumberZeroWithoutError) {
    EXPECT_EQ(File(a_, rq::AIOpen("Kovra\\naoexiste.dat")).Result, 0);
    EXPECT_EQ(File(a_, rq::AIOpenSingle("Kovra\\naoexiste.dat")).Result, 0);
    EXPECT_EQ(File(a_, rq::AIOpen("Kovra")).Result, 0) << "a folder is not a file";
    // The missing parent folders are not created along with the file.
    EXPECT_EQ(File(a_, rq::AICreateSingle("Pasta\\Sem\\Pai.dat")).Result, 0);
    EXPECT_FALSE(Byte(rq::FileExists("Kovra")));
}

TEST_F(FileCommandsTest, FileNumbersBelongToTheirSessionAndCloseWithIt) {
    auto created = File(a_, rq::AICreateSingle("a.dat"));
    ASSERT_GT(created.Result, 0);
    File(a_, rq::AIWrite(created.Result, "abc"));
    // The number is valid in the other session only, so here it is an error, not the 0 of a
    // missing file.
    EXPECT_NE(b_.Send(rq::AIRead(created.Result, 3)).ResultCode, 0);
    EXPECT_NE(b_.Send(rq::AIClose(created.Result)).ResultCode, 0);
    a_.Close();
    // Read straight from disk, past the service, to see what the closed session left.
    std::ifstream in(root_ / "a.dat");
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "abc") << "the session's end closed and kept the file";
    EXPECT_NE(b_.Send(rq::AIClose(99)).ResultCode, 0);
}

TEST_F(FileCommandsTest, EveryPathCommandRefusesPathsThatLeaveTheRoot) {
    std::ofstream(folder_.Path() / "outside.dat") << "segredo";
    // The second path goes back into the office before leaving it. The fifth holds a zero byte,
    // hence the explicit length of 16; without it the text would end after "a". The last one stays
    // below the root but names the service's own folder.
    const std::string hostile[] = {"..\\outside.dat",
                                   "..\\office\\..\\outside.dat",
                                   folder_.Path().string() + "/outside.dat",
                                   "c:\\outside.dat",
                                   std::string("a\0..\\outside.dat", 16),
                                   "\\\\host\\share\\x",
                                   ".server\\office.sqlite"};
    for (const auto& path : hostile) {
        for (auto request :
             {rq::CriaDir(path), rq::FileDelete(path), rq::FileExists(path), rq::AIOpen(path),
              rq::AIOpenSingle(path), rq::AICreateSingle(path, 71), rq::AICreateSingle(path, 72)}) {
            auto reply = a_.Send(request);
            EXPECT_NE(reply.ResultCode, 0) << request.Command << " " << path;
            EXPECT_FALSE(reply.Message.empty());
        }
    }
    std::ifstream in(folder_.Path() / "outside.dat");
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "segredo");
    // The two entries are the office and outside.dat.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 2)
        << "nothing was created beside the office";
}

TEST_F(FileCommandsTest, ATableFileReadAsAFileHoldsEveryCommittedRecord) {
    const char* file = "Kovra\\Mensagens\\KovraConversaID_K.dat";
    a_.Enter("KovraConversaID_K", file);
    for (int i = 0; i < 50; ++i) {
        a_.Block(rq::BCHandleNew("KovraConversaID_K", 1, false, true, "", "mensagem"));
    }
    // The table is still entered while its file is read, so the records must already be in the
    // file itself.
    auto opened = File(a_, rq::AIOpen(file));
    ASSERT_GT(opened.Result, 0);
    std::string copy;
    for (;;) {
        auto piece = File(a_, rq::AIRead(opened.Result, 524288));
        if (piece.Result == 0) break;
        copy += piece.Data.substr(0, piece.Result);
    }
    auto copyPath = folder_.Path() / "copia.dat";
    // The temporary stream closes at the end of this statement, before the copy is opened as a
    // table.
    std::ofstream(copyPath, std::ios::binary) << copy;
    BlockTable copied("X", copyPath, "copia.dat");
    EXPECT_EQ(copied.Count(), 50);
    EXPECT_NE(a_.Send(rq::AICreateSingle(file)).ResultCode, 0) << "not over an open table";
}

TEST_F(FileCommandsTest, DeletingATableFileIsRefusedWhileAnotherSessionHasItOpen) {
    const char* file = "Kovra\\Mensagens\\KovraConversaID_K.dat";
    a_.Enter("KovraConversaID_K", file);
    // Keeps the entry number, which the leave request below needs.
    int other = b_.Enter("KovraConversaID_K", file);
    a_.Block(rq::BCHandleNew("KovraConversaID_K", 1, false, true, "", "m"));
    // Refused with a plain no; Byte would fail on an error code.
    EXPECT_FALSE(Byte(rq::FileDelete(file)));
    b_.Block(rq::BCUserLeave("KovraConversaID_K", other));
    EXPECT_TRUE(Byte(rq::FileDelete(file))) << "the deleting session's own entry does not block";
    EXPECT_FALSE(std::filesystem::exists(root_ / "Kovra" / "Mensagens" / "KovraConversaID_K.dat"));
    // The deletion also ended the deleting session's own entry.
    EXPECT_FALSE(a_.Block(rq::BCGetInfo("KovraConversaID_K")).Ok);
    // Opening it again starts an empty table.
    b_.Enter("KovraConversaID_K", file);
    EXPECT_EQ(b_.Block(rq::BCGetInfo("KovraConversaID_K")).RecordCount, 0);
}

}  // namespace
}  // namespace kovra::server

// Nothing leads outside the office folder: links already in it are not
// followed by any command (no reads outside, no reaching the server's own
// files, no creation through a dangling link), a FIFO does not stall the
// server, and two files whose names differ only in case stay two tables.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/dataserver_hostile/hostile.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;
namespace fs = std::filesystem;

// Reads the disk directly, without the server. A missing file gives an empty string, just as an
// empty file does.
std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HostileOfficeFolder, LinksInTheOfficeAreNotFollowedByAnyCommand) {
    DataServerProcess server;
    const auto office = server.OfficeDir();
    const auto outside = office.parent_path() / "fora";
    fs::create_directories(outside);
    std::ofstream(outside / "segredo.txt") << "segredo";
    fs::create_directories(office / "Docs");
    fs::create_symlink(outside / "segredo.txt", office / "Docs" / "link.txt");
    // This link and the next point at targets inside the office, so checking only that the
    // resolved path stays in the folder would let them through.
    fs::create_symlink(office / "dataserver.ini", office / "Docs" / "config.txt");
    fs::create_symlink(office / ".server" / "office.sqlite", office / "Docs" / "base.dat");
    // The target does not exist: an ordinary creating open follows such a link and makes the file
    // at the far end.
    fs::create_symlink(outside / "novo.txt", office / "Docs" / "pendente.txt");
    // Here the link is a folder in the middle of the path, so looking only at the last name would
    // miss it.
    fs::create_directory_symlink(outside, office / "Pasta");
    // The last two spellings differ in case from the names on disk: a lookup that ignores case
    // must refuse links as well. "Pasta\novo.txt" has no file behind it and tries creation through
    // the linked folder.
    const std::string paths[] = {"Docs\\link.txt",     "Docs\\config.txt",   "Docs\\base.dat",
                                 "Docs\\pendente.txt", "Pasta\\segredo.txt", "Pasta\\novo.txt",
                                 "docs\\LINK.TXT",     "PASTA\\Segredo.txt"};
    StoreWire hostile(server);
    for (const auto& path : paths) {
        for (auto request :
             {rq::AIOpen(path), rq::AIOpenSingle(path), rq::AICreateSingle(path, 71),
              rq::AICreateSingle(path, 72), rq::FileDelete(path), rq::CriaDir(path + "\\sub"),
              rq::BCUserEnter("T", path, true, 0, true, true, true)}) {
            auto reply = hostile.Send(request);
            // A refusal takes several forms: an error code, a file number that is not positive for
            // commands 69 to 72, or a first data byte of zero. Code 0 with no data on the other
            // commands counts as accepted and fails the test.
            bool refused = reply.ResultCode != 0;
            if (!refused && (request.Command >= 69 && request.Command <= 72)) {
                IndividualFileReply file;
                ASSERT_EQ(ParseIndividualFileReply(reply.Data, file), CodecError::None);
                refused = file.Result <= 0;
            }
            if (!refused && !reply.Data.empty()) refused = reply.Data[0] == 0;
            EXPECT_TRUE(refused) << request.Command << " " << path;
        }
    }
    EXPECT_EQ(FileBytes(outside / "segredo.txt"), "segredo");
    // Checked at the target's own path, since asking about the dangling link would not tell
    // whether the link is still there.
    EXPECT_FALSE(fs::exists(outside / "novo.txt")) << "created through a dangling link";
    EXPECT_FALSE(fs::exists(outside / "sub"));
    // `is_symlink` looks at the link and not at its target, so this shows that the delete requests
    // did not remove the link either.
    EXPECT_TRUE(fs::is_symlink(office / "Docs" / "link.txt")) << "the link itself stays";
    ExpectOthersServed(server);
}

TEST(HostileOfficeFolder, AFifoIsRefusedWithoutStallingTheServer) {
    DataServerProcess server;
    fs::create_directories(server.OfficeDir() / "Docs");
    // Nobody opens the other end, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo((server.OfficeDir() / "Docs" / "fila.dat").c_str(), 0644), 0);
    StoreWire hostile(server);
    for (auto request : {rq::AIOpen("Docs\\fila.dat"), rq::AICreateSingle("Docs\\fila.dat", 72),
                         rq::BCUserEnter("T", "Docs\\fila.dat", true, 0, true, true, true),
                         rq::AIOpen("docs\\FILA.DAT")}) {
        // The time limit turns a stalled server into a missing reply, reported with its command,
        // instead of a test that hangs.
        auto reply = hostile.Client().Call(request, std::chrono::seconds(10));
        ASSERT_TRUE(reply) << "no reply for " << request.Command;
        EXPECT_NE(reply->ResultCode, 0) << request.Command;
    }
    ExpectOthersServed(server);
}

TEST(HostileOfficeFolder, TwoFilesWhoseNamesDifferInCaseStayTwoTables) {
    DataServerProcess server;
    StoreWire a(server);
    // Both files exist: each spelling names its own file exactly.
    const int lower = a.Enter("MINUS", "Dados\\tabela.dat");
    ASSERT_TRUE(a.Block(rq::BCHandleNew("MINUS", 1, false, true, "", "\"a\"")).Ok);
    a.Block(rq::BCUserLeave("MINUS", lower));
    // Put there by another program: the server itself creates no second
    // spelling of a name that exists.
    std::ofstream(server.OfficeDir() / "Dados" / "TABELA.DAT") << "outro arquivo";
    // Two names now match when case is ignored, and the exact spelling must win: the count of 1 is
    // the record inserted before. This entry is not left, which the last check relies on.
    a.Enter("MINUS", "Dados\\tabela.dat");
    EXPECT_EQ(a.Block(rq::BCGetInfo("MINUS")).RecordCount, 1);
    EXPECT_EQ(a.Download("Dados\\TABELA.DAT"), "outro arquivo")
        << "the other file is not the open table";
    StoreWire b(server);
    // Were this spelling taken for "tabela.dat", the entry would succeed, so the error shows that
    // the server went to the text file itself.
    auto reply = b.Send(rq::BCUserEnter("MAIUS", "Dados\\TABELA.DAT", true, 0, true, true, true));
    EXPECT_NE(reply.ResultCode, 0) << "not a table file, and not the open table either";
    EXPECT_EQ(FileBytes(server.OfficeDir() / "Dados" / "TABELA.DAT"), "outro arquivo");
    // One file under two spellings is one table.
    b.Enter("OUTRA", "dados\\tabela.dat");
    // Only the folder's case differs here, and the file name matches "tabela.dat" exactly, so the
    // record inserted under the name MINUS is seen under OUTRA.
    EXPECT_EQ(b.Block(rq::BCGetInfo("OUTRA")).RecordCount, 1);
    // The two are the entry of `a` as MINUS and that of `b` as OUTRA. The first MINUS entry was
    // left and the MAIUS one was refused, so neither counts.
    EXPECT_EQ(b.Block(rq::BCThreadsCount("OUTRA")).SecondValue, 2);
}

}  // namespace
}  // namespace kovra::testing_support

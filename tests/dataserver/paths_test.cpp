// Paths that would leave the office are refused over the wire by every
// command that takes a path, and nothing outside the office is touched.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/dataserver/store_wire.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;

// Each test starts a real server and sends path-taking commands over one StoreWire connection, so
// a refusal must come back as a nonzero result code rather than end the session. Files are placed
// on disk beforehand with known text and read back directly afterwards, which shows deletions or
// truncations that a reply would not reveal. Both tests end with a request that must succeed, so a
// server refusing everything would not pass.
TEST(StorePaths, EveryPathCommandRefusesPathsOutsideTheOffice) {
    DataServerProcess server;
    auto outside = server.OfficeDir().parent_path() / "kovra-outside-target.dat";
    std::ofstream(outside) << "fora";
    StoreWire client(server);
    // The last two names lie inside the office but belong to the server itself. The explicit
    // length carries the bytes after the embedded zero; a plain literal would end at Kovra.
    const std::string hostile[] = {"..\\kovra-outside-target.dat",
                                   "Kovra\\..\\..\\kovra-outside-target.dat",
                                   outside.string(),
                                   "c:\\kovra-outside-target.dat",
                                   "\\kovra-outside-target.dat",
                                   std::string("Kovra\0\\..\\..\\x", 15),
                                   "dataserver.ini",
                                   ".server\\office.sqlite"};
    for (const auto& path : hostile) {
        for (auto request :
             {rq::CriaDir(path), rq::FileDelete(path), rq::FileExists(path), rq::AIOpen(path),
              rq::AIOpenSingle(path), rq::AICreateSingle(path, 71), rq::AICreateSingle(path, 72),
              rq::BCUserEnter("T", path, true, 0, true, true, true)}) {
            auto reply = client.Send(request);
            EXPECT_NE(reply.ResultCode, 0) << request.Command << " " << path;
        }
    }
    // The create and delete requests above named this file, so its unchanged text shows that none
    // of them truncated or removed it.
    std::ifstream in(outside);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "fora");
    std::filesystem::remove(outside);
    // The connection still works.
    EXPECT_TRUE(client.Byte(rq::CriaDir("Kovra\\Novo")));
}

TEST(StorePaths, TheDatabaseSideFilesOfAFileAreRefused) {
    DataServerProcess server;
    StoreWire client(server);
    const auto dir = server.OfficeDir();
    std::ofstream(dir / "t.dat") << "tabela";
    for (const std::string suffix : {"-wal", "-shm", "-journal"}) {
        std::ofstream(dir / ("t.dat" + suffix)) << "log";
    }
    // The case differs from the files on disk, as in T.DAT-SHM against t.dat-shm, so the refusal
    // has to ignore case.
    for (const std::string suffix : {"-wal", "-SHM", "-Journal"}) {
        const std::string path = "T.DAT" + suffix;
        for (auto request :
             {rq::AIOpen(path), rq::AIOpenSingle(path), rq::AICreateSingle(path, 71),
              rq::AICreateSingle(path, 72), rq::FileDelete(path), rq::FileExists(path)}) {
            auto reply = client.Send(request);
            EXPECT_NE(reply.ResultCode, 0) << request.Command << " " << path;
        }
    }
    for (const std::string suffix : {"-wal", "-shm", "-journal"}) {
        std::ifstream in(dir / ("t.dat" + suffix));
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content, "log") << suffix;
    }
    // Without the file beside it such a name is an ordinary file.
    EXPECT_TRUE(client.Upload("sozinho.txt-wal", "livre"));
    EXPECT_EQ(client.Download("sozinho.txt-wal"), "livre");
}

}  // namespace
}  // namespace kovra::testing_support

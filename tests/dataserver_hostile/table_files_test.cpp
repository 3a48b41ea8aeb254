// Table files are the server's own: a file a client uploads (or anyone puts
// in the office) opens as a table only when its schema is exactly the
// server's, so no view or trigger of a crafted file runs inside the server.
// The side files of a table cannot be reached by any spelling.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "tests/dataserver_hostile/hostile.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;

// A database at `path` made of the statements given.
void MakeDatabase(const std::filesystem::path& path, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The server's own schema, from a table file it made.
std::string OwnSchema(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string statements;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%'", -1,
        &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        statements += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        statements += ";";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return statements;
}

TEST(HostileTableFiles, CraftedDatabasesAreRefusedAndTheServerGoesOn) {
    // No idle tables: the model table's file is free to be read once left.
    DataServerProcess server(DataServerProcess::Options{false, {"IDLE_TABLES=0"}});
    StoreWire owner(server);
    owner.Block(rq::BCUserLeave("MOLDE", owner.Enter("MOLDE", "molde.dat")));
    const std::string own = OwnSchema(server.OfficeDir() / "molde.dat");
    ASSERT_NE(own.find("kovra_records"), std::string::npos);
    const std::string endless =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n";
    struct Case {
        const char* name;
        std::string statements;
    };
    const Case cases[] = {
        {"a view that never ends in place of the records",
         "CREATE VIEW kovra_records AS " + endless + ";"},
        {"the server's schema and a trigger on inserts",
         own + "CREATE TRIGGER t AFTER INSERT ON kovra_records BEGIN SELECT count(*) FROM (" +
             endless + "); END; PRAGMA user_version=1;"},
        {"the server's schema and a view", own + "CREATE VIEW v AS " + endless + ";"},
        {"the server's schema and another table", own + "CREATE TABLE extra(x);"},
        {"another table only", "CREATE TABLE coisa(x); INSERT INTO coisa VALUES(1);"},
    };
    auto temporary = server.OfficeDir().parent_path() / "crafted.sqlite";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(temporary);
        MakeDatabase(temporary, c.statements);
        const auto crafted = FileBytes(temporary);
        StoreWire hostile(server);
        ASSERT_TRUE(hostile.Byte(rq::CriaDir("Envios")));
        ASSERT_TRUE(hostile.Upload("Envios\\tabela.dat", crafted));
        auto reply =
            hostile.Send(rq::BCUserEnter("T", "Envios\\tabela.dat", true, 0, true, true, true));
        EXPECT_NE(reply.ResultCode, 0) << "the crafted file opened as a table";
        ExpectOthersServed(server);
        EXPECT_EQ(hostile.Download("Envios\\tabela.dat"), crafted) << "left as it was";
    }
    // A plain file that is no database at all is refused the same way.
    StoreWire hostile(server);
    ASSERT_TRUE(hostile.Upload("Envios\\texto.dat", std::string(8192, 'x')));
    EXPECT_NE(hostile.Send(rq::BCUserEnter("T", "Envios\\texto.dat", true, 0, true, true, true))
                  .ResultCode,
              0);
    ExpectOthersServed(server);
}

TEST(HostileTableFiles, ATablesLogCannotBeCutBySpellingItsNameAnotherWay) {
    DataServerProcess server;
    StoreWire owner(server);
    const char* table = "CONVERSAS";
    const int entry = owner.Enter(table, "Dados\\conversas.dat");
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(owner.Block(rq::BCHandleNew(table, 1, false, true, "", "\"m\"")).Ok);
    StoreWire hostile(server);
    const std::string spellings[] = {
        "Dados\\conversas.dat-wal\\",     "Dados\\conversas.dat-wal/",
        "DADOS\\CONVERSAS.DAT-WAL\\",     "Dados/conversas.dat-shm\\",
        "Dados\\conversas.dat-journal\\", " Dados\\conversas.dat-wal\\ ",
    };
    for (const auto& path : spellings) {
        for (auto request : {rq::AICreateSingle(path, 71), rq::AICreateSingle(path, 72),
                             rq::AIOpen(path), rq::FileDelete(path), rq::FileExists(path)}) {
            auto reply = hostile.Send(request);
            EXPECT_NE(reply.ResultCode, 0) << request.Command << " " << path;
        }
    }
    owner.Block(rq::BCUserLeave(table, entry));
    server.Kill9();
    server.Restart();
    StoreWire again(server);
    again.Enter(table, "Dados\\conversas.dat");
    EXPECT_EQ(again.Block(rq::BCGetInfo(table)).RecordCount, 5) << "every acknowledged insert";
}

}  // namespace
}  // namespace kovra::testing_support

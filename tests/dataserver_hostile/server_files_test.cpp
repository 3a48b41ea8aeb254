// The server's own files (its settings, TLS key and certificate, the
// workstations' installation file) are out of every client's reach, in any
// spelling and under any other name, whether the server checks access or
// not; with checked access, a logged-in user of a client company and a
// holder of the token alone reach nothing of other companies through the
// file and table commands, while his own work goes on.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/dataserver_hostile/hostile.h"

namespace kovra::testing_support {
namespace {

namespace rq = kovra::requests;
namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// True when the reply gives nothing: an error, an absent file, a false flag,
// or a table entry that failed.
bool Refused(const RequestEnvelope& request, const ReplyEnvelope& reply) {
    if (reply.ResultCode != 0) return true;
    if (request.Command >= 69 && request.Command <= 72) {
        IndividualFileReply file;
        return ParseIndividualFileReply(reply.Data, file) != CodecError::None || file.Result <= 0;
    }
    if (request.Command == 88) {
        RecordBlockReply block;
        return ParseRecordBlockReply(reply.Data, block) != CodecError::None || !block.Ok;
    }
    return reply.Data.empty() || reply.Data[0] == 0;
}

std::vector<RequestEnvelope> EveryRoute(const std::string& path) {
    return {rq::AIOpen(path),
            rq::AIOpenSingle(path),
            rq::AICreateSingle(path, 71),
            rq::AICreateSingle(path, 72),
            rq::FileDelete(path),
            rq::FileExists(path),
            rq::CriaDir(path + "\\sub"),
            rq::BCUserEnter("T", path, true, 0, true, true, true)};
}

// The key, the certificate, the settings and the installation file, each in
// the spellings a workstation's file system would take for the same file,
// and a hard link to the key made under another name.
std::vector<std::string> ServerFileSpellings(const fs::path& office) {
    std::ofstream(office / "installation.ini") << "TOKEN=segredo\n";
    fs::create_directories(office / "Docs");
    fs::create_hard_link(office / "dataserver-key.pem", office / "Docs" / "chave.txt");
    return {"dataserver-key.pem",
            "DATASERVER-KEY.PEM",
            "dataserver-key.pem\\",
            "DataServer-Key.Pem/",
            "  dataserver-key.pem  ",
            "docs\\CHAVE.TXT",
            "dataserver-certificate.pem",
            "DATASERVER-CERTIFICATE.PEM/",
            "dataserver.ini",
            "DataServer.ini.tmp",
            "installation.ini",
            "INSTALLATION.INI\\"};
}

void ExpectServerFilesOutOfReach(const DataServerProcess& server, StoreWire& client,
                                 const std::string& who) {
    const auto office = server.OfficeDir();
    const std::string key = FileBytes(office / "dataserver-key.pem");
    ASSERT_FALSE(key.empty());
    for (const auto& path : ServerFileSpellings(office)) {
        for (const auto& request : EveryRoute(path)) {
            EXPECT_TRUE(Refused(request, client.Send(request)))
                << who << ": " << request.Command << " \"" << path << "\"";
        }
    }
    EXPECT_EQ(FileBytes(office / "dataserver-key.pem"), key);
    EXPECT_TRUE(fs::exists(office / "installation.ini"));
    EXPECT_TRUE(fs::exists(office / "dataserver-certificate.pem"));
    EXPECT_FALSE(fs::exists(office / "dataserver.ini.tmp"));
}

TEST(HostileServerFiles, NoTokenHolderReachesTheServersOwnFiles) {
    DataServerProcess server;
    StoreWire hostile(server);
    ExpectServerFilesOutOfReach(server, hostile, "token holder");
    ExpectOthersServed(server);
}

class CheckedOffice : public ::testing::Test {
  protected:
    CheckedOffice()
        : server(DataServerProcess::Options{
              .Demo = true, .ExtraSettings = {"CHECK_ACCESS=1", "LOGIN_DELAY_MS=1"}}) {}

    std::unique_ptr<StoreWire> As(const char* number, const char* password) {
        auto client = std::make_unique<StoreWire>(server);
        auto login = client->Send(rq::KovraLogin(number, password));
        EXPECT_EQ(login.ResultCode, 0) << login.Message;
        EXPECT_TRUE(login.Message.empty()) << login.Message;
        return client;
    }

    DataServerProcess server;
};

TEST_F(CheckedOffice, NeitherALoggedInUserNorTheTokenAloneReachesTheServersOwnFiles) {
    auto daniel = As("4", "daniel123");
    ExpectServerFilesOutOfReach(server, *daniel, "user 4");
    StoreWire tokenOnly(server);
    for (const auto& request : EveryRoute("dataserver-key.pem"))
        EXPECT_TRUE(Refused(request, tokenOnly.Send(request))) << request.Command;
}

// One table of attempts per kind of route, for user 4 of the demo office
// (companies 1 to 4, Pessoal and Contábil, no right 71, no file-store right)
// and for a session that sent the token and never logged in.
TEST_F(CheckedOffice, OtherCompaniesFilesAndTablesAreOutOfReachWhileHisOwnWorkGoesOn) {
    auto ana = As("1", "ana123");
    auto daniel = As("4", "daniel123");
    StoreWire tokenOnly(server);
    const std::string section = "KOVRAMENSCTB";
    const std::string sectionFile = "Kovra\\Mensagens\\KovraConversas.Dat";
    ana->Enter(section, sectionFile);
    daniel->Enter(section, sectionFile);
    // A conversation Ana sees and Daniel does not: its key is not among his.
    const auto all = ana->Block(rq::BCIndexReadBlock(section, 0, 1000)).Body;
    const auto his = daniel->Block(rq::BCIndexReadBlock(section, 0, 1000)).Body;
    std::string hidden, shown;
    for (std::size_t at = all.find("$CNV$_"); at != std::string::npos;
         at = all.find("$CNV$_", at + 1)) {
        const std::string key = all.substr(at, 58);
        if (his.find(key) == std::string::npos) {
            hidden = key;
        } else if (key.find("USRCTB00004") == std::string::npos) {
            shown = key;  // his to see, not his to remove
        }
    }
    ASSERT_FALSE(hidden.empty()) << "the demo must hold a conversation Daniel does not see";
    ASSERT_FALSE(shown.empty());
    const std::string hiddenTable = "Kovra\\Mensagens\\KovraConversaID_" + hidden + ".dat";
    const auto office = server.OfficeDir();
    fs::create_directories(office / "ARQUIVOSDIVERSOS" / "0006");
    std::ofstream(office / "ARQUIVOSDIVERSOS" / "0006" / "balanco.pdf") << "%PDF";
    fs::create_directories(office / "Kovra" / "Anexos");
    std::ofstream(office / "Kovra" / "Anexos" /
                  ("KovraConversaID_" + hidden + "MSG000001ANX000001.dat"))
        << "anexo";

    struct Attempt {
        const char* Route;
        RequestEnvelope Request;
    };
    const Attempt attempts[] = {
        {"another's message table", rq::AIOpen(hiddenTable)},
        {"another's message table, other spelling",
         rq::AIOpen("KOVRA/MENSAGENS/kovraconversaid_" + hidden + ".DAT/")},
        {"another's message table entered",
         rq::BCUserEnter("KovraConversaID_" + hidden, hiddenTable, true, 0, false, true, false)},
        {"another's message table under his name",
         rq::BCUserEnter("MINHA", "kovra/mensagens/KOVRACONVERSAID_" + hidden + ".dat\\", true, 0,
                         false, true, false)},
        {"another's readings",
         rq::BCUserEnter("L", "Kovra\\Mensagens\\KovraConversaID_" + hidden + "HV.dat", true, 0,
                         false, true, false)},
        {"another's message table removed", rq::FileDelete(hiddenTable)},
        {"another's attachment",
         rq::AIOpen("Kovra\\Anexos\\KovraConversaID_" + hidden + "MSG000001ANX000001.dat")},
        {"another company's stored file", rq::AIOpen("arquivosdiversos/0006/BALANCO.PDF")},
        {"another company's stored file removed",
         rq::FileDelete("ARQUIVOSDIVERSOS\\0006\\balanco.pdf")},
        {"the section as a file", rq::AIOpen(sectionFile)},
        {"the section as a file, other spelling",
         rq::AIOpen("kovra/mensagens/kovraconversas.dat/")},
        {"a section of his making",
         rq::BCUserEnter("KOVRANOTIFCTB", "Docs\\secao.dat", true, 0, true, true, false)},
        {"the messaging users as a file", rq::AIOpen("Kovra\\KovraUsuarios\\KovraUsuario.Dat")},
        {"the office's settings replaced", rq::AICreateSingle("BREDAS\\NYGSR")},
        {"the office's settings removed", rq::FileDelete("bredas/nygsr")},
        {"a visible conversation's table removed",
         rq::FileDelete("Kovra\\Mensagens\\KovraConversaID_" + shown + ".dat")},
    };
    for (const auto& attempt : attempts) {
        EXPECT_TRUE(Refused(attempt.Request, daniel->Send(attempt.Request)))
            << "user 4: " << attempt.Route;
        EXPECT_TRUE(Refused(attempt.Request, tokenOnly.Send(attempt.Request)))
            << "token only: " << attempt.Route;
    }
    EXPECT_TRUE(fs::exists(office / "BREDAS" / "NYGSR"));
    EXPECT_TRUE(fs::exists(office / "ARQUIVOSDIVERSOS" / "0006" / "balanco.pdf"));

    // His own work goes on: his conversations, their messages, the office's
    // settings read at start.
    EXPECT_FALSE(daniel->Download("BREDAS\\NYGSR").empty());
    const std::string shownMessages = "KovraConversaID_" + shown;
    daniel->Enter(shownMessages, "Kovra\\Mensagens\\" + shownMessages + ".dat");
    EXPECT_GT(daniel->Block(rq::BCGetInfo(shownMessages)).RecordCount, 0);
}

}  // namespace
}  // namespace kovra::testing_support

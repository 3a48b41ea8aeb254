// A store that checks access (CHECK_ACCESS=1), driven as the network side
// drives it: before a user logs in a session reaches nothing; the login runs
// the workstation's validation on the office's own tables, with its messages;
// failed logins slow their address down and are logged without the
// password; a logged-in session sees only its own rows of the office tables.
// With the setting off nothing changes.
#include <gtest/gtest.h>

#include <set>

#include "dataclient/codec/commands.h"
#include "dataserver/store/access_gate.h"
#include "dataserver/store/tests/store_test_support.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/usuario_empr_layout.h"
#include "masterdata/usuario_layout.h"

namespace kovra::server {
namespace {

using testing::DirectClient;
using testing::TempFolder;
namespace rq = kovra::requests;

// The tests pass these handles straight to Seek, Read, OpenHandles and BDParaLista without asking
// for them through CreateHandles first, so they must match the numbers the service gives the demo
// office's tables.
constexpr int kEmpresas = 1;
constexpr int kUsuarios = 2;
constexpr int kPerfis = 3;
constexpr int kAcessos = 4;

// A login reply taken apart. A first data byte other than zero means accepted, the bytes after it
// are the user's record, and Messages holds the validation's text, which is expected to be empty
// when the login succeeds.
struct LoginAnswer {
    bool Accepted = false;
    std::string Messages;
    std::string Record;
};

// The demo office is built once and shared by the tests, while each test gets its own service, log
// and clock. A test therefore starts with an empty log and a time that it alone moves.
class AccessGateTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        ASSERT_EQ(CreateDemoOffice(folder_->Path()), "");
    }
    static void TearDownTestSuite() { delete folder_; }

    // The returned limits hold references to log and now, not copies, so both must outlive the
    // service that receives them.
    static StoreLimits Checking(std::vector<std::string>& log,
                                std::chrono::steady_clock::time_point& now) {
        StoreLimits limits;
        limits.Access.CheckAccess = true;
        limits.Access.Log = [&log](const std::string& line) { log.push_back(line); };
        // Reading the test's variable lets a test pass a login delay by adding to now_, without
        // sleeping.
        limits.Access.Clock = [&now] { return now; };
        return limits;
    }

    // Expects result code 0 even when the login is refused: refusal is told by the first data byte
    // and the message, not by an error reply.
    static LoginAnswer Login(DirectClient& client, std::string_view number,
                             std::string_view password) {
        auto reply = client.Send(rq::KovraLogin(number, password));
        EXPECT_EQ(reply.ResultCode, 0) << reply.Message;
        LoginAnswer answer;
        answer.Accepted = !reply.Data.empty() && reply.Data[0] != 0;
        answer.Messages = reply.Message;
        if (!reply.Data.empty()) answer.Record = reply.Data.substr(1);
        return answer;
    }

    // Reads from the start, three records a call, until a reply brings none; four rows would come
    // as 3, 1 and 0. Each read must move the position on, or the loop would not end. Records are
    // copied out because the reply they lie in lasts for one turn of the loop.
    static std::vector<std::string> ReadAll(DirectClient& client, int handle, int size) {
        std::vector<std::string> records;
        EXPECT_EQ(client.Send(rq::Seek(handle, 0)).ResultCode, 0);
        for (;;) {
            auto reply = client.Send(rq::Read(handle, 3));
            FilePositionReply parsed;
            EXPECT_EQ(ParseFilePositionReply(reply.Data, parsed), CodecError::None);
            if (parsed.RecordsInReply == 0) break;
            for (int i = 0; i < parsed.RecordsInReply; ++i)
                records.emplace_back(parsed.Records.substr(i * size, size));
        }
        return records;
    }

    static TempFolder* folder_;
    std::vector<std::string> log_;
    std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
    // Must stay declared after log_ and now_: members are built in this order and destroyed in
    // reverse, and the service's limits refer to both.
    OfficeService service_{folder_->Path(), Checking(log_, now_)};
};

TempFolder* AccessGateTest::folder_ = nullptr;

TEST_F(AccessGateTest, BeforeALoginTheSessionReachesNothing) {
    DirectClient client(service_, 1, "10.0.0.7", true);
    // One request from each of several ways into the store: making handles, moving in an office
    // table, asking after a file, and entering a block table. Each must be refused on its own.
    const RequestEnvelope requests[] = {
        rq::CreateHandles({{"USUARIOS", 0}}),
        rq::Seek(kUsuarios, 0),
        rq::FileExists("Kovra\\KovraIndicadorUtilizacaoUsuarios.Dat"),
        rq::AIOpen("BREDAS\\NYGSR"),
        rq::BCUserEnter("KOVRAMENSCTB", "", true, 0, true, true, false),
    };
    auto refusedAll = [&] {
        for (const auto& request : requests) {
            auto reply = client.Send(request);
            EXPECT_NE(reply.ResultCode, 0) << request.Command;
            EXPECT_NE(reply.Message.find(kAccessRefused), std::string::npos) << reply.Message;
        }
    };
    refusedAll();
    EXPECT_FALSE(Login(client, "1", "errada").Accepted);
    // A failed login must leave the session as closed as it was before it tried.
    refusedAll();
}

TEST_F(AccessGateTest, TheLoginAnswersTheValidationsMessagesInOrder) {
    struct Case {
        const char* Number;
        const char* Password;
        const char* Messages;
    };
    // The second row shows that blanks around the number and the password, and the password's
    // letter case, do not matter. User 3 without a password collects two messages in a fixed
    // order; with the right password just the second remains. Each message ends in a carriage
    // return, and the accented letters are single bytes.
    const Case cases[] = {
        {"1", "ana123", ""},
        {" 1", " ANA123 ", ""},
        {"2", "bruno123", ""},
        {"4", "daniel123", ""},
        {"5", "elisa123", ""},
        {"0", "x", "Usu\xE1rio n\xE3o Informado.\r"},
        {"6", "fabio123", "Usu\xE1rio n\xE3o encontrado.\r"},
        {"99", "x", "Usu\xE1rio n\xE3o encontrado.\r"},
        {"1", "ana12", "Senha incorreta.\r"},
        {"3", "",
         "Senha n\xE3o informada.\rUsu\xE1rio n\xE3o Habilitado a Acessar o Sistema de "
         "Mensagens.\r"},
        {"3", "carla123", "Usu\xE1rio n\xE3o Habilitado a Acessar o Sistema de Mensagens.\r"},
    };
    int session = 10;
    for (const Case& c : cases) {
        // Each from its own address and later than the last, so no try
        // waits for another's failure.
        ++session;
        now_ += std::chrono::minutes(2);
        DirectClient client(service_, session, "10.1.0." + std::to_string(session), true);
        const auto answer = Login(client, c.Number, c.Password);
        EXPECT_EQ(answer.Messages, c.Messages) << c.Number << " " << c.Password;
        EXPECT_EQ(answer.Accepted, std::string(c.Messages).empty()) << c.Number;
        if (!answer.Accepted) continue;
        ASSERT_EQ(answer.Record.size(), std::size_t(usuario::kRecordSize));
        EXPECT_EQ(usuario::Number(answer.Record.data()), Trim(c.Number));
        // The accepted user's record goes back to the workstation with its password field blanked.
        EXPECT_EQ(usuario::Password(answer.Record.data()), "");
    }
}

TEST_F(AccessGateTest, FailedLoginsSlowTheirAddressAndUserDownAndAreLoggedWithoutThePassword) {
    DirectClient client(service_, 1, "10.0.0.8", true);
    // The clock's course for user 4: a failure at 0 s asks for a 1 s wait, and the failure at 1 s
    // asks for 2 s, up to 3 s. The tries at 2 s are therefore refused and the one at 4 s passes.
    // Tries refused during the wait do not lengthen it, or 4 s would still be too early.
    EXPECT_FALSE(Login(client, "4", "segredo1").Accepted);
    // At once, even the right password waits.
    auto early = Login(client, "4", "daniel123");
    EXPECT_FALSE(early.Accepted);
    EXPECT_NE(early.Messages.find("Tente novamente em 1 segundo"), std::string::npos);
    now_ += std::chrono::seconds(1);
    EXPECT_FALSE(Login(client, "4", "segredo2").Accepted);
    now_ += std::chrono::seconds(1);
    EXPECT_FALSE(Login(client, "4", "daniel123").Accepted) << "the delay grows to 2 s";
    // The user is held up from another address too; another user is not.
    DirectClient other(service_, 2, "10.0.0.9", true);
    EXPECT_FALSE(Login(other, "4", "daniel123").Accepted);
    EXPECT_TRUE(Login(other, "5", "elisa123").Accepted);
    now_ += std::chrono::seconds(2);
    EXPECT_TRUE(Login(client, "4", "daniel123").Accepted);
    EXPECT_TRUE(Login(client, "4", "daniel123").Accepted) << "a success clears its user";

    // Logging in as oneself does not clear what guessing another user's
    // password earned the address: the next failure doubles the wait.
    DirectClient guesser(service_, 3, "10.0.0.20", true);
    EXPECT_FALSE(Login(guesser, "1", "errada1").Accepted);
    now_ += std::chrono::seconds(1);
    EXPECT_TRUE(Login(guesser, "4", "daniel123").Accepted);
    EXPECT_FALSE(Login(guesser, "1", "errada2").Accepted);
    // User 2 has no failures of his own, so the 2 seconds can come from the address alone: its
    // first failure earned 1 s and its second doubled that.
    auto held = Login(guesser, "2", "bruno123");
    EXPECT_FALSE(held.Accepted);
    EXPECT_NE(held.Messages.find("Tente novamente em 2 segundo"), std::string::npos)
        << held.Messages;

    ASSERT_GE(log_.size(), 3u);
    for (const auto& line : log_) {
        EXPECT_NE(line.find("from 10.0.0."), std::string::npos) << line;
        // User 5 logged in at his first try, so a line naming just him would fail here.
        EXPECT_TRUE(line.find("\"4\"") != std::string::npos ||
                    line.find("\"1\"") != std::string::npos ||
                    line.find("\"2\"") != std::string::npos)
            << line;
        // The first and third words are the common start of the wrong passwords tried, so they
        // catch segredo1, segredo2, errada1 and errada2 alike.
        for (const char* secret : {"segredo", "daniel123", "errada", "bruno123"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(AccessGateTest, LoginsOnlyTravelProtected) {
    // The last argument says whether the connection is protected. With false even the right
    // password is refused, with a message naming TLS, and the session still reaches no table.
    DirectClient client(service_, 1, "203.0.113.5", false);
    const auto answer = Login(client, "1", "ana123");
    EXPECT_FALSE(answer.Accepted);
    EXPECT_NE(answer.Messages.find("TLS"), std::string::npos);
    EXPECT_NE(client.Send(rq::Seek(kUsuarios, 0)).ResultCode, 0);
}

TEST_F(AccessGateTest, ALoggedInUserSeesOnlyHisOwnRowsOfTheOfficeTables) {
    DirectClient client(service_, 1, "10.0.0.10", true);
    ASSERT_TRUE(Login(client, "4", "daniel123").Accepted);

    const auto users = ReadAll(client, kUsuarios, usuario::kRecordSize);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(usuario::Number(users[0].data()), "4");
    EXPECT_EQ(usuario::Password(users[0].data()), "");

    const auto profiles = ReadAll(client, kPerfis, usuario::kRecordSize);
    ASSERT_EQ(profiles.size(), 1u);
    // He sees the one profile that is his own, number 2.
    EXPECT_EQ(usuario::Number(profiles[0].data()), "2");

    // A set, so neither the order of the rows nor a repeated code matters to the comparison.
    std::set<int> companies;
    for (const auto& record : ReadAll(client, kEmpresas, empresa::kRecordSize))
        companies.insert(empresa::Code(record.data()));
    EXPECT_EQ(companies, (std::set<int>{1, 2, 3, 4}));

    for (const auto& record : ReadAll(client, kAcessos, usuario_empr::kRecordSize))
        EXPECT_EQ(usuario_empr::User(record.data()), 4);
    FilePositionReply byIndex;
    // A search by index must pass through the same filter as reading in sequence: user 1's key
    // finds nothing here, while his own key finds four rows.
    auto reply = client.Send(rq::BDParaLista(kAcessos, "USUARIO", usuario_empr::IndexKey(1)));
    ASSERT_EQ(ParseFilePositionReply(reply.Data, byIndex), CodecError::None);
    EXPECT_EQ(byIndex.RecordsInReply, 0) << "Ana's rows";
    reply = client.Send(rq::BDParaLista(kAcessos, "USUARIO", usuario_empr::IndexKey(4)));
    ASSERT_EQ(ParseFilePositionReply(reply.Data, byIndex), CodecError::None);
    EXPECT_EQ(byIndex.RecordsInReply, 4);

    // The open handles count his view, not the table.
    std::string text;
    reply = client.Send(rq::OpenHandles(std::vector<int>{kUsuarios}));
    ASSERT_EQ(ParseTextReply(reply.Data, text), CodecError::None);
    // The text gives handle, record size and record count in that order. The count must be 1,
    // though the whole table has 6 rows, or the size of the table would show through.
    EXPECT_NE(
        text.find(std::to_string(kUsuarios) + "," + std::to_string(usuario::kRecordSize) + ",1,S"),
        std::string::npos)
        << text;
}

TEST_F(AccessGateTest, CheckAccessTellsTheAdministratorWhatAUserReaches) {
    std::string error;
    const auto daniel = DescribeUserAccess(folder_->Path(), "4", error);
    EXPECT_EQ(error, "");
    // The department name is split into two literals because a hex escape takes in every hex digit
    // that follows, and the b after \xE1 would be read as part of it.
    for (const char* part :
         {"USRCTB00004", "profile 2\n", "may log in (right 70): yes", "may archive (right 71): no",
          "departments: 1 Pessoal 3 Cont\xE1"
          "bil\n",
          "access mode 1", "\n  1 ", "\n  2 ", "\n  3 ", "\n  4 "}) {
        EXPECT_NE(daniel.find(part), std::string::npos) << part << "\n" << daniel;
    }
    // The line break before and the blank after the 5 tie the match to a company's own line, so a
    // 5 inside another number does not count.
    EXPECT_EQ(daniel.find("\n  5 "), std::string::npos) << daniel;
    EXPECT_NE(daniel.find("may post, change and delete them: no"), std::string::npos) << daniel;
    AccessOptions office;
    // Listing his profile, 2, is all that changes between the two descriptions, and it turns the
    // answer from no to yes.
    office.FileStoreProfiles = {2};
    EXPECT_NE(DescribeUserAccess(folder_->Path(), "4", error, office)
                  .find("may post, change and delete them: yes"),
              std::string::npos);
    EXPECT_EQ(daniel.find("daniel123"), std::string::npos);
    // An unknown user gives an empty description, with the reason in error.
    EXPECT_EQ(DescribeUserAccess(folder_->Path(), "6", error), "");
    EXPECT_NE(error.find("no user 6"), std::string::npos);
}

TEST(AccessGatePlainTest, WithoutTheSettingTheStoreAnswersAsBefore) {
    TempFolder folder;
    ASSERT_EQ(CreateDemoOffice(folder.Path()), "");
    OfficeService service(folder.Path());
    DirectClient client(service, 1);
    auto login = client.Send(rq::KovraLogin("1", "ana123"));
    // Here the login itself is an error reply, unlike a refused login under the setting, which
    // answers code 0.
    EXPECT_NE(login.ResultCode, 0);
    EXPECT_NE(login.Message.find("CHECK_ACCESS"), std::string::npos);
    auto reply = client.Send(rq::Seek(kUsuarios, 0));
    FilePositionReply parsed;
    ASSERT_EQ(ParseFilePositionReply(reply.Data, parsed), CodecError::None);
    // Without any login the session counts all six users, where a checked one counts just its own
    // row.
    EXPECT_EQ(parsed.RecordCount, 6);
}

}  // namespace
}  // namespace kovra::server

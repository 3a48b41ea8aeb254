// Faults only a scripted peer can commit: wrong-sized replies, late replies,
// "still working" replies, a reply that never comes, a 6-byte authentication.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dataclient/asio_connection.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/text_lines.h"
#include "dataclient/database_handle.h"
#include "dataclient/handle_list.h"
#include "dataclient/record_block.h"
#include "dataclient/server_error.h"
#include "foundation/event_pump.h"
#include "foundation/testing/counting_event_pump.h"
#include "tests/dataclient/client_fixture.h"
#include "tests/dataclient/fake_data_server.h"
#include "tests/dataclient/test_table.h"

namespace kovra::testing_support {
namespace {

using namespace std::chrono_literals;

// Checks how the client copes with replies that are malformed, late, missing or cut off, by
// talking to a fake server whose answers the test scripts. FaultsTest::Start answers
// authentication and the two handle commands itself and hands other commands to the test's lambda.
// A test then connects, makes a request through a table, a handle or the client, and examines the
// error code, the messages shown and the state left behind. The lambda runs on the server's side
// while the test waits, so flags and counters changed during the exchange are atomic.
const std::string kToken = "ABCDEFGHIJKLMNOPQRSTUVW";

// Answers authentication and the handle commands like a sound server; the test
// decides the rest.
class FaultsTest : public ClientFixture {
  protected:
    using Rest = std::function<void(const RequestEnvelope&, FakeSession&)>;

    // Must run before Connect, because it supplies the token and the port to dial. A test may call
    // it again: the new server replaces the old one and the client is pointed at its port.
    void Start(Rest rest, std::string authentication = FakeDataServer::AuthenticationData(0)) {
        // The lambda outlives this call, so rest and authentication are captured by value.
        server = std::make_unique<FakeDataServer>(
            [this, rest, authentication](const RequestEnvelope& request, FakeSession& session) {
                if (request.Command == 61) {
                    ++authentications;
                    return session.Reply(request.RequestNumber, 0, authentication);
                }
                if (request.Command == 63) {
                    // The 5 becomes the handle's number. In the reply to command 64 the 10 is the
                    // record size, and the record data built further down must agree with it.
                    return session.Reply(request.RequestNumber, 0, BuildTextReply("BDID=0,5\r\n"));
                }
                if (request.Command == 64) {
                    return session.Reply(request.RequestNumber, 0,
                                         BuildTextReply("BDHANDLE=5,10,3,S\r\n"));
                }
                rest(request, session);
            });
        client.Installation().AccessToken = kToken;
        PointAt(server->Port());
    }

    std::unique_ptr<FakeDataServer> server;
    std::atomic<int> authentications{0};
};

TEST_F(FaultsTest, ASixByteAuthenticationReplyClosesTheConnection) {
    // Six bytes are too few for the fixed part of the reply, so it is refused as unexpected data
    // before any field is read.
    Start([](const RequestEnvelope&, FakeSession&) {}, std::string(6, '\0'));
    int connected = 0;
    int disconnected = 0;
    client.OnConnected = [&](TCD&) { ++connected; };
    client.OnDisconnected = [&](TCD&) { ++disconnected; };
    EXPECT_FALSE(Connect());
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(connected, 0);
    // The disconnection is reported even though the connection was never announced as made, so a
    // handler cannot count on the two events coming in pairs.
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(client.LastErrorCode(), kErrUnexpectedData);
    EXPECT_EQ(
        messages.KindsAndTexts(),
        std::vector<std::string>{"E:Autentica\xE7\xE3o\r\rDados recebidos diferente do esperado"});
    // The token travels as the first parameter of the first request.
    EXPECT_EQ(server->Requests().front().Params.front(),
              (std::pair<std::string, std::string>{"SDSAP", kToken}));
}

// A peer that takes the connection but never answers the authentication is
// given up after the installation's time, without asking whether to wait on,
// as no data server.
TEST_F(FaultsTest, APeerSilentAtAuthenticationIsGivenUpAfterItsTime) {
    // Built directly instead of through Start, which would have answered the authentication.
    server = std::make_unique<FakeDataServer>([](const RequestEnvelope&, FakeSession&) {});
    client.Installation().AccessToken = kToken;
    client.Installation().AuthenticationReplyMs = 300;
    PointAt(server->Port());
    EXPECT_FALSE(Connect());
    EXPECT_EQ(client.LastErrorCode(), kErrTimeout);
    // A single entry, and it is an error: no question was put to the user before giving up.
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.KindsAndTexts().front(),
              "E:Autentica\xE7\xE3o\r\r127.0.0.1:" + std::to_string(server->Port()) +
                  " n\xE3o respondeu como Servidor de Dados em 300 milissegundos.");
}

TEST_F(FaultsTest, AnAuthenticationTextLongerThanItsReplyIsASizeError) {
    AuthenticationReply reply;
    reply.Text = "SDAUTSERVIDORNOME=X";
    std::string data = BuildAuthenticationReply(reply);
    // The text's stated length stays at 19 while only 14 characters are left. The fixed part is
    // whole, so the code is a size error and not unexpected data.
    data.resize(data.size() - 5);
    Start([](const RequestEnvelope&, FakeSession&) {}, data);
    EXPECT_FALSE(Connect());
    EXPECT_EQ(client.LastErrorCode(), kErrDataSize);
}

TEST_F(FaultsTest, AuthenticationTellsWhoTheServerIs) {
    Start([](const RequestEnvelope&, FakeSession&) {},
          FakeDataServer::AuthenticationData(0, 20200607.5));
    ASSERT_TRUE(Connect());
    EXPECT_EQ(client.ServerName(), "SERVIDOR DE TESTES");
    EXPECT_DOUBLE_EQ(client.ServerVersion(), 20200607.5);
    EXPECT_EQ(client.ServerDescription(), "fake");
    EXPECT_EQ(client.ServerThreadId(), 0);
    std::vector<std::string> lines;
    client.StatusLines(lines);
    // The version is written with two decimals, so 20200607.5 appears as 20200607.50.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Servidor : 127.0.0.1   SERVIDOR DE TESTES 20200607.50",
                         "Porta : " + std::to_string(server->Port()), "fake", "Cliente Ativo"}));
}

TEST_F(FaultsTest, ALateReplyOfAnAbandonedRequestIsIgnored) {
    Start([](const RequestEnvelope& request, FakeSession& session) {
        // Three wrong answers come before the right one: an earlier request number, a later one
        // and bytes that are no envelope. Their counts of 99 and 98 differ from the expected 3, so
        // a wrong match would show.
        session.Reply(request.RequestNumber - 1, 0, FakeDataServer::RecordBlockData(true, 0, 99));
        session.Reply(request.RequestNumber + 7, 0, FakeDataServer::RecordBlockData(true, 0, 98));
        session.SendMessage("garbage that is no envelope");
        session.Reply(request.RequestNumber, 0, FakeDataServer::RecordBlockData(true, 0, 3));
    });
    ASSERT_TRUE(Connect());
    tBlocoRegClienteBC table(300, "T", &client);
    EXPECT_EQ(table.ClientCount(), 3);
    EXPECT_TRUE(messages.Entries().empty());
}

// A load that fails half-way keeps the block's rows, and with them the stamp
// they were loaded at: the next load still finds the table changed and loads
// it, instead of taking the old rows for the server's.
TEST_F(FaultsTest, ALoadThatFailsHalfWayIsMadeAgainByTheNextLoad) {
    // The lambda reads both values while the test changes them between loads.
    std::atomic<double> stamp{6};
    std::atomic<int> failSecondBlocks{0};
    Start([&](const RequestEnvelope& request, FakeSession& session) {
        RecordBlockReply reply;
        reply.Ok = true;
        reply.RecordCount = 4;
        reply.ChangeStamp = stamp;
        if (request.Command == 105) {
            // The request names its first row. With a block size of 2, loading four rows asks for
            // rows from 0 and then from 2.
            const int first = std::stoi(*request.Find("SDINTEGER"));
            // Fails only the block starting at row 2, so the first block has already arrived when
            // the load breaks off.
            if (first == 2 && failSecondBlocks > 0) {
                --failSecondBlocks;
                return session.Reply(request.RequestNumber, 3, {}, "Falha de leitura");
            }
            std::vector<BlockLineRecord> records;
            for (int i = first; i < first + 2; ++i) {
                // The name carries the stamp the row was served at, which later tells old rows
                // from new. Handles and identifiers start at 1.
                records.push_back({i + 1, i + 1, "K" + std::to_string(i),
                                   "\"stamp " + std::to_string(static_cast<int>(stamp)) + "\",\"" +
                                       std::to_string(i) + "\""});
            }
            reply.FirstValue = 2;
            reply.Body = BuildBlockLines(records);
        }
        session.Reply(request.RequestNumber, 0, BuildRecordBlockReply(reply));
    });
    ASSERT_TRUE(Connect());
    TestTable table(client);
    table.SetBlockSize(2);
    ASSERT_TRUE(table.Load(true));
    ASSERT_EQ(table.Count(), 4);
    // Row 3 belongs to the second block, the one that will fail.
    EXPECT_EQ(TestTable::Name(table.At(3)), "stamp 6");

    // The same number of records, changed on the server; the second block fails once.
    stamp = 7;
    failSecondBlocks = 1;
    // The server's stamp of 7 differs from the block's 6, so even a load that is not forced asks
    // for the rows, and it throws at the second block.
    EXPECT_THROW(table.Load(false), EServidorDadosError);
    // The first new block had arrived, yet the old rows are still in place: the block is not
    // replaced until the load is complete.
    EXPECT_EQ(TestTable::Name(table.At(3)), "stamp 6");
    messages.Clear();
    // Returns true because the block still holds stamp 6. Had the failed load stored 7, this call
    // would find no change and leave the old rows there for good.
    ASSERT_TRUE(table.Load(false));
    EXPECT_EQ(TestTable::Name(table.At(0)), "stamp 7");
    EXPECT_EQ(TestTable::Name(table.At(3)), "stamp 7");
    EXPECT_FALSE(table.Load(false));  // now it is the server's
}

// The real connection, counting the waits that polled before sleeping.
class CountingConnection : public AsioConnection {
  public:
    // The counter belongs to the test, because the connection itself is handed over to the client.
    explicit CountingConnection(std::atomic<int>& polls) : polls_(polls) {}
    // Counts the call and passes it on, so the client behaves just as it does with the real
    // connection.
    void PollIoFor(std::chrono::microseconds time) override {
        ++polls_;
        AsioConnection::PollIoFor(time);
    }

  private:
    std::atomic<int>& polls_;
};

// A wait polls for its reply only while the server answers within a fraction
// of a millisecond; against a distant server polling would only burn time.
TEST_F(FaultsTest, AWaitPollsOnlyWhileTheServerAnswersQuickly) {
    std::atomic<bool> slow{true};
    Start([&](const RequestEnvelope& request, FakeSession& session) {
        // Two milliseconds is well above the fraction of a millisecond up to which polling pays.
        // Authentication does not come through here and stays quick.
        if (slow) std::this_thread::sleep_for(2ms);
        session.Reply(request.RequestNumber, 0, FakeDataServer::RecordBlockData(true, 0, 1));
    });
    std::atomic<int> polls{0};
    // The fixture's own client has an ordinary connection, so this one is set up by hand. It
    // shares the fixture's folder, where the settings name the port.
    TCD counted(std::make_unique<CountingConnection>(polls));
    counted.SetWorkingFolder(folder.Path());
    counted.Installation().AccessToken = kToken;
    counted.Activate();
    // Keeps a connection that never completes from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (counted.Connecting() && std::chrono::steady_clock::now() < deadline)
        counted.ProcessEvents();
    ASSERT_TRUE(counted.IsActive());

    tBlocoRegClienteBC table(300, "T", &counted);
    for (int i = 0; i < 3; ++i)
        table.ClientCount();  // slow replies: after the first, no wait polls
    const int afterSlow = polls;
    // The speed of the last reply decides whether the next wait polls. The first count still
    // follows the quick authentication and may poll; the second and third follow slow replies and
    // may not.
    EXPECT_LE(afterSlow, 2);  // authentication's wait and the first count's
    slow = false;
    int quick = 0;
    // The first quick reply has to be seen before polling resumes, and a busy machine may slow
    // some of them. Hence many tries, and a demand for just one poll.
    for (int i = 0; i < 200; ++i) {
        const int before = polls;
        table.ClientCount();
        quick += polls - before;
    }
    EXPECT_GT(quick, 0);  // waits poll again once replies come quickly
}

TEST_F(FaultsTest, StillWorkingRepliesRestartTheTimeLimit) {
    Start([](const RequestEnvelope& request, FakeSession& session) {
        for (int i = 0; i < 8; ++i) {
            // Code 2 means that the server is still working. Eight of them 100 ms apart hold the
            // answer back for about 800 ms, far over the limit of 300, but no single gap comes
            // near it.
            session.Reply(request.RequestNumber, 2, {});
            std::this_thread::sleep_for(100ms);
        }
        session.Reply(request.RequestNumber, 0, FakeDataServer::RecordBlockData(true, 0, 4));
    });
    ASSERT_TRUE(Connect());
    client.SetReplyTimeLimitMs(300);
    tBlocoRegClienteBC table(300, "T", &client);
    EXPECT_EQ(table.ClientCount(), 4);
    // Not even the question whether to go on waiting was asked.
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(FaultsTest, ASlowReplyAsksAndWaitsOnWhileTheUserSaysYes) {
    Start([](const RequestEnvelope& request, FakeSession& session) {
        // With a limit of 200 ms the answer at 450 ms normally meets two questions, at about 200
        // and 400. The test asks for at least one, because timing varies.
        std::this_thread::sleep_for(450ms);
        session.Reply(request.RequestNumber, 0, FakeDataServer::RecordBlockData(true, 0, 5));
    });
    ASSERT_TRUE(Connect());
    client.SetReplyTimeLimitMs(200);
    messages.SetDefaultAnswer(true);
    tBlocoRegClienteBC table(300, "T", &client);
    EXPECT_EQ(table.ClientCount(), 5);
    ASSERT_GE(messages.Entries().size(), 1u);
    for (const auto& entry : messages.Entries()) {
        EXPECT_EQ(entry.Op, RecordingMessagePort::Operation::Ask);
        EXPECT_EQ(entry.Text,
                  "Tempo m\xE1ximo de resposta do servidor esgotado. Continuar na espera ?");
    }
}

TEST_F(FaultsTest, GivingUpRaisesTheTimeOutAndTheLateReplyDoesNotAnswerTheNextRequest) {
    std::atomic<int> calls{0};
    Start([&](const RequestEnvelope& request, FakeSession& session) {
        // Only the first request is held back, well past the limit of 100 ms.
        if (calls++ == 0) std::this_thread::sleep_for(400ms);
        // The reply gives its own request number as the client count, so the result shows which
        // request it answered.
        session.Reply(request.RequestNumber, 0,
                      FakeDataServer::RecordBlockData(true, 0, request.RequestNumber));
    });
    ASSERT_TRUE(Connect());
    client.SetReplyTimeLimitMs(100);
    // Answers no to the question, which ends the wait with a time-out.
    messages.QueueAnswer(false);
    tBlocoRegClienteBC table(300, "T", &client);
    try {
        table.ClientCount();
        FAIL() << "no time-out";
    } catch (const EServidorDadosError& error) {
        EXPECT_EQ(error.Code(), kErrTimeout);
    }
    EXPECT_TRUE(messages.Contains(
        'E',
        "BCThreadsCount\rTempo m\xE1ximo de espera de resposta do servidor de dados foi esgotado"));
    // Giving up must release the client, or the next request would be refused.
    EXPECT_FALSE(client.Busy());
    // The server may still be holding the first reply, so the second request needs a limit that
    // outlasts it.
    client.SetReplyTimeLimitMs(10000);
    // This is the number the next request will take. The late reply would have given the number
    // before it.
    const int32_t next = client.RequestCounter() + 1;
    EXPECT_EQ(table.ClientCount(), next);
}

TEST_F(FaultsTest, AFailureReplyIsShownWithThePrefixAndRaised) {
    Start([](const RequestEnvelope& request, FakeSession& session) {
        session.Reply(request.RequestNumber, 5, {}, "Tabela inexistente");
    });
    ASSERT_TRUE(Connect());
    tBlocoRegClienteBC table(300, "T", &client);
    EXPECT_THROW(table.GetInfo(), EServidorDadosError);
    // The server's own code, 5, is not passed on: a failure reply raises kErrServer, and the
    // server's text follows the operation's prefix in the message.
    EXPECT_EQ(client.LastErrorCode(), kErrServer);
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:BCGetInfo\rTabela inexistente"});
}

// A reply whose data does not fit its command, and the code it must raise.
struct SizeCase {
    const char* what;
    // Selects the client call made in the test's switch, so it must be the command that this call
    // sends.
    int command;
    std::function<std::string(const RequestEnvelope&)> data;
    int code;
};

// The stated number of records and the room actually filled are separate arguments, so that they
// can be made to disagree. For example, 1, 10 and 1 state one record and append 10 bytes.
std::string FilePosition(int32_t records, int32_t recordSize, int32_t roomFor) {
    FilePositionReply reply;
    reply.RecordsInReply = records;
    std::string data = BuildFilePositionReply(reply);
    data.append(static_cast<size_t>(recordSize) * roomFor, 'r');
    return data;
}

// The meaning of result depends on the command: for an opened file it is the handle, for a read
// the number of bytes.
std::string IndividualFile(int32_t result, std::string bytes) {
    return BuildIndividualFileReply(result, 100, 0, bytes);
}

class ReplySizes : public FaultsTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(ReplySizes, RaiseTheirCodeAndReadNothingPastTheData) {
    const SizeCase& c = GetParam();
    // The parameter outlives the test, so the lambda may hold a reference to it.
    Start([&c](const RequestEnvelope& request, FakeSession& session) {
        session.Reply(request.RequestNumber, 0, c.data(request));
    });
    ASSERT_TRUE(Connect());
    tBlocoRegClienteBC table(300, "T", &client);
    tClienteBD handle(&client, "EMPRESAS", nullptr, "Empresas");
    tClienteBD* handles[] = {&handle};
    // Start answers the handle commands soundly, so the handle is ready in each case and the bad
    // reply is the one to the command under test.
    client.CreateHandles(handles);
    ASSERT_TRUE(client.OpenHandles(handles));
    char buffer[16] = {};
    tMovListaAtualizacaoBD list(10);
    try {
        switch (c.command) {
            case 11:
                // Two records of 10 bytes are asked for, so the record data must be exactly 20
                // bytes long.
                handle.ReadRecords(2);
                break;
            case 58:
                handle.ReadByIndex("EMPRESA", "1", list);
                break;
            case 81:
                handle.FileDateTime();
                break;
            case 10:
                handle.Seek(0);
                break;
            case 39:
                client.CreateFolder("X");
                break;
            case 77:
                // Asks for 4 bytes, the number that the two AIRead cases miss from either side.
                client.ReadFile(1, 4, buffer);
                break;
            case 69:
                client.OpenFile("a.txt", false);
                break;
            default:
                table.GetInfo();
                break;
        }
        FAIL() << c.what << ": nothing raised";
    } catch (const EServidorDadosError& error) {
        EXPECT_EQ(error.Code(), c.code) << c.what;
    }
    EXPECT_EQ(messages.Entries().size(), 1u) << c.what;
    // A bad reply to an ordinary request leaves the connection up, unlike one to the
    // authentication.
    EXPECT_TRUE(client.IsActive());
}

// The record cases turn on one read of two 10-byte records. A reply with one record must still
// carry room for both, so 10 bytes are refused, and so are 30. Three stated records also have the
// wrong size, yet raise kErrTooManyRecords, so the count is judged before the size. The case of -1
// carries the right 20 bytes, so its count is the only fault.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplySizes,
    testing::Values(SizeCase{"record-block reply of 281 bytes", 100,
                             [](auto&) { return std::string(281, '\0'); }, kErrUnexpectedData},
                    SizeCase{"record-block text longer than the reply", 100,
                             [](auto&) {
                                 std::string data =
                                     FakeDataServer::RecordBlockData(true, 0, 0, "abcdef");
                                 // The text is stated as six characters, but after the cut only
                                 // two of them are there.
                                 data.resize(data.size() - 4);
                                 return data;
                             },
                             kErrDataSize},
                    SizeCase{"more records than asked", 11,
                             [](auto&) { return FilePosition(3, 10, 3); }, kErrTooManyRecords},
                    SizeCase{"records without room for all asked", 11,
                             [](auto&) { return FilePosition(1, 10, 1); }, kErrDataSize},
                    SizeCase{"room for more records than asked", 11,
                             [](auto&) { return FilePosition(2, 10, 3); }, kErrDataSize},
                    SizeCase{"a negative record count", 11,
                             [](auto&) { return FilePosition(-1, 10, 2); }, kErrUnexpectedData},
                    SizeCase{"file-position reply of 21 bytes", 10,
                             [](auto&) { return std::string(21, '\0'); }, kErrUnexpectedData},
                    SizeCase{"index entries without their identifiers", 58,
                             [](auto&) { return FilePosition(2, 10, 2); }, kErrDataSize},
                    SizeCase{"file date of 7 bytes", 81, [](auto&) { return std::string(7, '\0'); },
                             kErrUnexpectedData},
                    SizeCase{"file date of 9 bytes", 81, [](auto&) { return std::string(9, '\0'); },
                             kErrUnexpectedData},
                    SizeCase{"folder creation without its byte", 39,
                             [](auto&) { return std::string(); }, kErrUnexpectedData},
                    SizeCase{"individual-file reply of 17 bytes", 69,
                             [](auto&) { return std::string(17, '\0'); }, kErrUnexpectedData},
                    SizeCase{"AIRead counting bytes it does not carry", 77,
                             [](auto&) { return IndividualFile(4, "ab"); }, kErrDataSize},
                    SizeCase{"AIRead carrying more bytes than asked", 77,
                             [](auto&) { return IndividualFile(6, "abcdef"); }, kErrDataSize}));

// A piece that fails ends the transfer, but the file is still closed.
TEST_F(FaultsTest, AFailedPieceStillClosesTheFile) {
    Start([](const RequestEnvelope& request, FakeSession& session) {
        switch (request.Command) {
            case 69:
                // The file opens with handle 9, which the closing request must name.
                return session.Reply(request.RequestNumber, 0, IndividualFile(9, {}));
            case 77:
                return session.Reply(request.RequestNumber, 3, {}, "Falha de leitura");
            default:
                return session.Reply(request.RequestNumber, 0, IndividualFile(1, {}));
        }
    });
    ASSERT_TRUE(Connect());
    std::string stream;
    EXPECT_THROW(client.ReadFileToStream("a.bin", stream), EServidorDadosError);
    const auto requests = server->Requests();
    // Authentication, opening, reading and closing make at least four requests.
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests.back().Command, 73);
    EXPECT_EQ(*requests.back().Find("HANDLE"), "9");
    // The close is made on the way out of the failure and adds no message of its own.
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"E:AIRead\rFalha de leitura"});
    EXPECT_FALSE(client.Busy());
}

// The program's pump drives the connection too: it may take a reply in, and
// the wait's own turn then see the connection end, before the reply is read.
// The handle list ended with the connection, so the reply answers nothing of
// it: the operation fails as a dropped connection.
TEST_F(FaultsTest, AReplyReadAfterItsConnectionEndedTouchesNoHandleOfThatConnection) {
    // Covers Seek, ReadRecords and ReadByIndex in turn, each with a new server and a new
    // connection.
    for (const int command : {10, 11, 58}) {
        SCOPED_TRACE(command);
        // The peer answers and leaves once the wait has begun (its first pump
        // turn), after any first polling; the next pump turn reads the reply
        // once the end has arrived too, and the wait's own turn then sees it.
        std::atomic<bool> go{false};
        std::atomic<bool> sent{false};
        Start([&, command](const RequestEnvelope& request, FakeSession& session) {
            // Holds the reply until the client is waiting in its pump. Without this the client
            // could read the reply before the connection ended, and the case would not arise.
            while (!go)
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(2ms);
            // Each count suits its call: none for Seek, two for ReadRecords(2), one index entry.
            // The reply is sound, so the ended connection is the only thing wrong.
            const int32_t records = command == 10 ? 0 : command == 11 ? 2 : 1;
            // An index entry takes 4 bytes more than its record of 10.
            const int32_t stride = command == 58 ? 14 : 10;
            session.Reply(request.RequestNumber, 0, FilePosition(records, stride, records));
            session.Close();
            sent = true;
        });
        ASSERT_TRUE(Connect());
        go = true;  // the handle commands below are answered at once
        tClienteBD handle(&client, "EMPRESAS", nullptr, "Empresas");
        tClienteBD* handles[] = {&handle};
        client.CreateHandles(handles);
        ASSERT_TRUE(client.OpenHandles(handles));
        // From here on the server holds its answer until the pump sets the flag again.
        go = false;
        CountingEventPump pump([&](int call) {
            go = true;
            // The first turn only releases the server; the second does the reading, and later
            // turns do nothing more.
            if (call != 2) return;
            // Wait until both the reply and the close have been sent, so that the one PollIo below
            // can take in both.
            while (!sent)
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(20ms);  // on loopback both are here by now
            client.Connection().PollIo();
        });
        tMovListaAtualizacaoBD list(10);
        // Stays 0 if nothing is thrown, which fails the comparison below.
        int code = 0;
        try {
            ScopedEventPump use(pump);
            if (command == 10) handle.Seek(0);
            if (command == 11) handle.ReadRecords(2);
            if (command == 58) handle.ReadByIndex("EMPRESA", "1", list);
        } catch (const EServidorDadosError& error) {
            code = error.Code();
        }
        EXPECT_EQ(code, kErrConnectionLost);
        // The reply was read after the list had been emptied, so its handle must not be looked up
        // or put back.
        EXPECT_EQ(client.Handles().Count(), 0);
        EXPECT_FALSE(client.IsActive());
        messages.Clear();
    }
}

TEST_F(FaultsTest, TheServerLeavingMidRequestFailsOnceAndTheNextActivateConnects) {
    std::atomic<bool> drop{true};
    Start([&](const RequestEnvelope& request, FakeSession& session) {
        // The answer to opening the table gives entry number 4. It is handled before the drop, so
        // the connection breaks during the count and not here.
        if (request.Command == 88) {
            return session.Reply(request.RequestNumber, 0,
                                 FakeDataServer::RecordBlockData(true, 4, 0));
        }
        // The exchange makes the drop happen once; requests after the reconnection are answered.
        if (drop.exchange(false)) return session.Close();
        session.Reply(request.RequestNumber, 0, FakeDataServer::RecordBlockData(true, 0, 2));
    });
    ASSERT_TRUE(Connect());
    tClienteBD handle(&client, "EMPRESAS", nullptr, "Empresas");
    tClienteBD* handles[] = {&handle};
    client.CreateHandles(handles);
    tBlocoRegClienteBC table(300, "T", &client);
    ASSERT_TRUE(table.Open("", false, false, 0, false, nullptr, false, false));
    EXPECT_EQ(table.EntryNumber(), 4);
    EXPECT_EQ(handle.Handle(), 5);
    try {
        table.ClientCount();
        FAIL() << "no failure";
    } catch (const EServidorDadosError& error) {
        EXPECT_EQ(error.Code(), kErrConnectionLost);
    }
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:BCThreadsCount\rConex\xE3o terminada inesperadamente."});
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(client.Handles().Count(), 0);
    // The numbers kept in the table and in the handle object belonged to the lost connection, so
    // both return to 0.
    EXPECT_EQ(table.EntryNumber(), 0);
    EXPECT_EQ(handle.Handle(), 0);
    EXPECT_EQ(table.ClientCount(), 0);  // not connected: the empty answer, no message
    EXPECT_EQ(messages.Entries().size(), 1u);

    ASSERT_TRUE(Connect());
    // The same server was reached a second time.
    EXPECT_EQ(server->Connections(), 2);
    // The count works although the table has not been opened again: it does not need an entry
    // number.
    EXPECT_EQ(table.ClientCount(), 2);
}

}  // namespace
}  // namespace kovra::testing_support

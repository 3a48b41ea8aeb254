// Whole-file transfers with several pieces on the wire, against a scripted
// peer that can refuse, cut short or drop any one piece: every fault is shown
// once with the operation's name, the file is still closed, the replies of
// the abandoned pieces answer nothing, and the client stays busy throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "dataclient/codec/reply_layouts.h"
#include "dataclient/server_error.h"
#include "foundation/event_pump.h"
#include "foundation/testing/counting_event_pump.h"
#include "tests/dataclient/client_fixture.h"
#include "tests/dataclient/fake_data_server.h"

namespace kovra::testing_support {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kPiece = TCD::kFilePieceSize;
constexpr int32_t kFileNumber = 7;
// Five pieces, the last one short.
const std::string kContent = [] {
    std::string bytes(4 * kPiece + 1000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    return bytes;
}();

std::string FileReply(int32_t result, int32_t size, std::string_view bytes = {}) {
    return BuildIndividualFileReply(result, size, 0, bytes);
}

// What the peer does to one piece (counted from 1) of a transfer.
enum class Fault { None, Refuse, Drop, Short, StillWorking };

// A file server of one file: pieces are served from kContent (downloads) or
// counted (uploads), and one piece may meet a fault.
class PieceTransferTest : public ClientFixture {
  protected:
    void Start(Fault fault = Fault::None, int faultyPiece = 0) {
        server = std::make_unique<FakeDataServer>(
            [this, fault, faultyPiece](const RequestEnvelope& request, FakeSession& session) {
                Serve(request, session, fault, faultyPiece);
            });
        client.Installation().AccessToken = "ABCDEFGHIJKLMNOPQRSTUVW";
        // Several pieces on the wire, as an installation of our own server allows.
        client.Installation().RequestsInFlight = 2;
        PointAt(server->Port());
        ASSERT_TRUE(Connect());
    }

    void Serve(const RequestEnvelope& request, FakeSession& session, Fault fault, int faultyPiece) {
        const int number = request.RequestNumber;
        switch (request.Command) {
            case 61:
                return session.Reply(number, 0, FakeDataServer::AuthenticationData(0));
            case 56:
                return session.Reply(number, 0, std::string(1, '\x01'));
            case 69:
                return session.Reply(number, 0,
                                     FileReply(kFileNumber, static_cast<int32_t>(kContent.size())));
            case 72:
                return session.Reply(number, 0, FileReply(kFileNumber, 0));
            case 73:
            case 80:
                return session.Reply(number, 0, FileReply(1, 0));
            case 77:
            case 78:
                break;
            default:
                return session.Reply(number, 5, {}, "Comando inesperado");
        }
        const int piece = ++pieces;
        if (piece == 1) firstPieceNumber = number;
        if (piece == faultyPiece) {
            switch (fault) {
                case Fault::Refuse:
                    return session.Reply(number, 3, {},
                                         "Falha na pe\xE7"
                                         "a");
                case Fault::Drop:
                    return session.Close();
                case Fault::StillWorking:
                    for (int i = 0; i < 4; ++i) {
                        session.Reply(number, 2, {});
                        std::this_thread::sleep_for(120ms);
                    }
                    break;
                case Fault::Short:
                case Fault::None:
                    break;
            }
        }
        if (request.Command == 78) {
            size_t count = request.Data.size();
            if (fault == Fault::Short && piece == faultyPiece) count /= 2;  // the disk filled up
            written += count;
            return session.Reply(number, 0, FileReply(static_cast<int32_t>(count), 0));
        }
        const size_t wanted = std::stoul(*request.Find("SDINTEGER"));
        size_t count = std::min(wanted, kContent.size() - served);
        if (fault == Fault::Short && piece >= faultyPiece) {
            count = piece == faultyPiece ? count / 2 : 0;  // the file shrank meanwhile
        }
        const std::string_view bytes = std::string_view(kContent).substr(served, count);
        served += count;
        session.Reply(number, 0, FileReply(static_cast<int32_t>(count), 0, bytes));
    }

    std::vector<int> Commands() const {
        std::vector<int> commands;
        for (const auto& request : server->Requests())
            commands.push_back(request.Command);
        return commands;
    }

    std::unique_ptr<FakeDataServer> server;
    std::atomic<int> pieces{0};
    std::atomic<int> firstPieceNumber{0};
    std::atomic<size_t> served{0};
    std::atomic<size_t> written{0};
};

// Runs a download or an upload of kContent; nullopt when it raised, with the code.
struct Outcome {
    std::optional<bool> answer;
    int code = 0;
};

Outcome Transfer(TCD& client, bool upload, std::string& stream) {
    Outcome outcome;
    try {
        outcome.answer = upload ? client.WriteStreamToFile("Pasta\\arquivo.bin", kContent)
                                : client.ReadFileToStream("Pasta\\arquivo.bin", stream);
    } catch (const EServidorDadosError& error) {
        outcome.code = error.Code();
    }
    return outcome;
}

class Directions : public PieceTransferTest, public testing::WithParamInterface<bool> {};

TEST_P(Directions, PiecesGoOutInConsecutiveRequestsAndComeBackWhole) {
    const bool upload = GetParam();
    Start();
    // While a download's piece is awaited, the next one has been asked for
    // already; an upload's piece goes out only after the one before was written.
    int32_t ahead = 0;
    CountingEventPump pump([&](int) {
        if (client.Command() == 77 || client.Command() == 78) {
            ahead = std::max(ahead, client.RequestCounter() - client.RequestNumber());
        }
    });
    std::string stream;
    Outcome outcome;
    {
        ScopedEventPump use(pump);
        outcome = Transfer(client, upload, stream);
    }
    ASSERT_EQ(outcome.answer, std::optional<bool>(true));
    EXPECT_EQ(ahead, upload ? 0 : 1);
    EXPECT_EQ(pieces, 5);
    if (upload) {
        EXPECT_EQ(written, kContent.size());
    } else {
        EXPECT_TRUE(stream == kContent);
    }
    // Consecutive numbers, the close after the last piece.
    const auto requests = server->Requests();
    int expected = firstPieceNumber;
    for (const auto& request : requests) {
        if (request.Command == 77 || request.Command == 78) {
            EXPECT_EQ(request.RequestNumber, expected++);
        }
    }
    EXPECT_EQ(requests.back().Command, 73);
    EXPECT_EQ(requests.back().RequestNumber, expected);
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_FALSE(client.Busy());
}

// A request made while the transfer waits (from the program's events) is
// refused with code 8 and never reaches the server; the transfer goes on.
TEST_P(Directions, AnotherRequestDuringTheTransferIsRefusedAsBusy) {
    const bool upload = GetParam();
    Start();
    std::vector<int> refusals;
    std::vector<bool> answers;
    CountingEventPump pump([&](int) {
        if (!client.Busy()) return;
        answers.push_back(client.ServerFileExists("Pasta\\outro.bin"));
        refusals.push_back(client.LastErrorCode());
    });
    std::string stream;
    Outcome outcome;
    {
        ScopedEventPump use(pump);
        outcome = Transfer(client, upload, stream);
    }
    ASSERT_EQ(outcome.answer, std::optional<bool>(true));
    ASSERT_FALSE(refusals.empty());
    for (size_t i = 0; i < refusals.size(); ++i) {
        EXPECT_FALSE(answers[i]);
        EXPECT_EQ(refusals[i], kErrBusy);
    }
    for (int command : Commands())
        EXPECT_NE(command, 56);
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_FALSE(client.Busy());
    EXPECT_TRUE(client.ServerFileExists("Pasta\\outro.bin"));
}

INSTANTIATE_TEST_SUITE_P(DownloadAndUpload, Directions, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Upload" : "Download"; });

struct FaultCase {
    const char* name;
    bool upload;
    Fault fault;
    int piece;
    int code;                    // raised, or 0
    std::optional<bool> answer;  // answered when nothing was raised
    const char* message;         // the one error shown, or nullptr
};

class Faults : public PieceTransferTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, EndTheTransferOnceAndCloseTheFile) {
    const FaultCase& c = GetParam();
    Start(c.fault, c.piece);
    client.SetReplyTimeLimitMs(5000);
    std::string stream;
    const Outcome outcome = Transfer(client, c.upload, stream);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.answer, c.answer);
    if (c.message != nullptr) {
        std::vector<std::string> shown = messages.KindsAndTexts();
        if (c.fault == Fault::Drop) {
            // A peer that drops with our request unread resets the connection
            // at times instead of closing it; the reset is then shown too, as
            // the reception error it is, before the operation's one error.
            const std::string reset =
                "E:Erro no Cliente de Dados.\rCategoria : Recep\xE7\xE3o de dados.";
            std::erase_if(shown,
                          [&](const std::string& text) { return text.rfind(reset, 0) == 0; });
        }
        EXPECT_EQ(shown, std::vector<std::string>{c.message});
    } else {
        EXPECT_TRUE(messages.Entries().empty());
    }
    EXPECT_FALSE(client.Busy());
    if (!c.upload) {
        // What arrived is kept, in order.
        EXPECT_TRUE(stream == std::string_view(kContent).substr(0, stream.size()));
    }
    if (c.code == kErrConnectionLost) {
        EXPECT_FALSE(client.IsActive());
        return;
    }
    // Closed on the way out, and the abandoned pieces' replies answer nothing
    // that follows.
    const auto requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().Command, 73);
    EXPECT_EQ(*requests.back().Find("HANDLE"), std::to_string(kFileNumber));
    EXPECT_TRUE(client.ServerFileExists("Pasta\\arquivo.bin"));
    EXPECT_EQ(client.LastErrorCode(), 0);
    EXPECT_EQ(messages.Entries().size(), c.message != nullptr ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, Faults,
    testing::Values(
        FaultCase{"DownloadRefusedFirst", false, Fault::Refuse, 1, kErrServer, std::nullopt,
                  "E:AIRead\rFalha na pe\xE7"
                  "a"},
        FaultCase{"DownloadRefusedInTheMiddle", false, Fault::Refuse, 3, kErrServer, std::nullopt,
                  "E:AIRead\rFalha na pe\xE7"
                  "a"},
        FaultCase{"UploadRefusedInTheMiddle", true, Fault::Refuse, 3, kErrServer, std::nullopt,
                  "E:AIWrite\rFalha na pe\xE7"
                  "a"},
        FaultCase{"DownloadDroppedInTheMiddle", false, Fault::Drop, 2, kErrConnectionLost,
                  std::nullopt, "E:AIRead\rConex\xE3o terminada inesperadamente."},
        FaultCase{"DownloadDroppedAtTheLastPiece", false, Fault::Drop, 5, kErrConnectionLost,
                  std::nullopt, "E:AIRead\rConex\xE3o terminada inesperadamente."},
        FaultCase{"UploadDroppedInTheMiddle", true, Fault::Drop, 2, kErrConnectionLost,
                  std::nullopt, "E:AIWrite\rConex\xE3o terminada inesperadamente."},
        FaultCase{"DownloadOfAFileThatShrank", false, Fault::Short, 2, 0, false, nullptr},
        FaultCase{"DownloadOfAFileThatShrankAtTheLastPiece", false, Fault::Short, 5, 0, false,
                  nullptr},
        FaultCase{"DownloadKeptAliveByStillWorking", false, Fault::StillWorking, 2, 0, true,
                  nullptr},
        FaultCase{"UploadKeptAliveByStillWorking", true, Fault::StillWorking, 4, 0, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A write the server takes only in part, or refuses, ends the upload there:
// nothing after it reaches the file, which stays as written up to that piece.
TEST_F(PieceTransferTest, AnUploadStopsAtAShortOrRefusedWriteWithNothingWrittenAfterIt) {
    for (const Fault fault : {Fault::Short, Fault::Refuse}) {
        SCOPED_TRACE(fault == Fault::Short ? "short" : "refused");
        pieces = 0;
        written = 0;
        Start(fault, 3);
        std::string unused;
        const Outcome outcome = Transfer(client, true, unused);
        if (fault == Fault::Short) {
            EXPECT_EQ(outcome.answer, std::optional<bool>(false));
        } else {
            EXPECT_EQ(outcome.code, kErrServer);
        }
        EXPECT_EQ(pieces, 3);
        EXPECT_EQ(written, size_t{2} * kPiece + (fault == Fault::Short ? kPiece / 2 : 0));
        EXPECT_EQ(Commands().back(), 73);
        client.Deactivate();
        messages.Clear();
    }
}

// "Still working" replies restart the time of the piece they belong to; the
// time limit here is shorter than the whole wait.
TEST_F(PieceTransferTest, StillWorkingRepliesOfAPieceRestartItsTime) {
    Start(Fault::StillWorking, 3);
    client.SetReplyTimeLimitMs(300);
    messages.SetDefaultAnswer(false);
    std::string stream;
    const Outcome outcome = Transfer(client, false, stream);
    EXPECT_EQ(outcome.answer, std::optional<bool>(true));
    EXPECT_TRUE(stream == kContent);
    EXPECT_TRUE(messages.Entries().empty());
}

// A short piece leaves the client with what arrived: the size it holds is the
// sum of the pieces, never the size announced at the open.
TEST_F(PieceTransferTest, AShortFileAnswersFalseWithTheBytesThatArrived) {
    Start(Fault::Short, 2);
    std::string stream = "old content";
    EXPECT_FALSE(client.ReadFileToStream("Pasta\\arquivo.bin", stream));
    EXPECT_EQ(stream.size(), static_cast<size_t>(kPiece + kPiece / 2));
    EXPECT_TRUE(stream == std::string_view(kContent).substr(0, stream.size()));
}

}  // namespace
}  // namespace kovra::testing_support

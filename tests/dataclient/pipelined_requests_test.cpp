// Batches of independent requests against the real server, directly and
// through a relay that delays every byte: with one request in flight and with
// many the replies are the same and come in the order sent, events fetched
// in a batch hold what the requests before them did and nothing after, and a
// batch whose replies never come or whose connection drops fails as a whole
// with nothing parsed.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/reply_checks.h"
#include "dataclient/server_error.h"
#include "protocol/data_events.h"
#include "tests/dataclient/real_server_fixture.h"
#include "tests/dataclient/test_table.h"
#include "tests/support/latency_relay.h"

namespace kovra::testing_support {
namespace {

using Row = TestTable::Row;
using namespace std::chrono_literals;

struct Way {
    const char* Name;
    int32_t InFlight;
    bool Relayed;
};

class PipelinedRequestsTest : public RealServerFixture, public testing::WithParamInterface<Way> {
  protected:
    void SetUp() override {
        if (GetParam().Relayed) {
            relay = std::make_unique<LatencyRelay>(server->Port(), 2ms);
            PointAt(relay->Port());
        } else {
            PointAt(server->Port());
        }
        client.Installation().RequestsInFlight = GetParam().InFlight;
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(writer.OpenFile());
        ASSERT_TRUE(watcher.OpenFile());
    }

    // An insert of the writer's into the batch; its reply's handle goes to
    // `handle` when the batch is parsed.
    void AddInsert(std::vector<TCD::BatchRequest>& batch, const std::string& key,
                   std::vector<std::string>& parsed) {
        Row row(key, "nome " + key, 1);
        batch.push_back({requests::BCHandleNew(writer.TableName(), 2, false, false, key,
                                               writer.ToText(row.data())),
                         "BCHandleNew\r", [&parsed, key](std::string_view data) {
                             RecordBlockReply reply;
                             ThrowOnLayoutError(ParseRecordBlockReply(data, reply));
                             parsed.push_back((reply.Ok ? "inserted " : "refused ") + key);
                         }});
    }

    // The watcher's events into the batch; their keys, in order, go to parsed.
    void AddEvents(std::vector<TCD::BatchRequest>& batch, std::vector<std::string>& parsed) {
        batch.push_back({requests::BCFlushEventos(watcher.TableName(), watcher.EntryNumber()),
                         "BCFlushEventos\r", [&parsed](std::string_view data) {
                             RecordBlockReply reply;
                             ThrowOnLayoutError(ParseRecordBlockReply(data, reply));
                             tBlocoRegEventoDadosComp events;
                             if (!reply.Body.empty()) events.ParseEvents(reply.Body);
                             std::string keys = "events:";
                             for (int32_t i = 0; i < events.Count(); ++i)
                                 keys += " " + events.EventKey(i);
                             parsed.push_back(keys);
                         }});
    }

    std::unique_ptr<LatencyRelay> relay;
    TestTable writer{client, "ESCRITOR"};
    TestTable watcher{client, "OBSERVADOR"};
};

TEST_P(PipelinedRequestsTest, RepliesComeInTheOrderSentAndEventsKeepTheirPlace) {
    std::vector<std::string> parsed;
    std::vector<TCD::BatchRequest> batch;
    AddEvents(batch, parsed);
    AddInsert(batch, "A1", parsed);
    AddEvents(batch, parsed);
    AddInsert(batch, "B1", parsed);
    AddInsert(batch, "B2", parsed);
    AddInsert(batch, "A1", parsed);
    AddEvents(batch, parsed);
    for (int i = 0; i < 40; ++i)
        AddInsert(batch, "C" + std::to_string(i), parsed);
    AddEvents(batch, parsed);
    AddEvents(batch, parsed);

    const int32_t requestsBefore = client.RequestCounter();
    const int64_t tripsBefore = client.RoundTrips();
    ASSERT_TRUE(client.IssueBatch(batch));

    std::vector<std::string> expected = {"events:",      "inserted A1", "events: A1",
                                         "inserted B1",  "inserted B2", "refused A1",
                                         "events: B1 B2"};
    std::string cs = "events:";
    for (int i = 0; i < 40; ++i) {
        expected.push_back("inserted C" + std::to_string(i));
        cs += " C" + std::to_string(i);
    }
    expected.push_back(cs);
    expected.push_back("events:");
    EXPECT_EQ(parsed, expected);
    EXPECT_EQ(client.RequestCounter() - requestsBefore, static_cast<int32_t>(batch.size()));
    // All at once when the installation lets them travel together.
    const int64_t trips = client.RoundTrips() - tripsBefore;
    if (GetParam().InFlight >= static_cast<int32_t>(batch.size())) {
        EXPECT_EQ(trips, 1);
    } else if (GetParam().InFlight == 1) {
        EXPECT_EQ(trips, static_cast<int64_t>(batch.size()));
    }
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{});

    // The connection serves single requests as before afterwards.
    RecordBlockStatus status;
    ASSERT_TRUE(writer.GetInfo(&status));
    EXPECT_EQ(status.RecordCount, 43);
}

TEST_P(PipelinedRequestsTest, AServerErrorStopsTheParsingAtItsRequest) {
    std::vector<std::string> parsed;
    std::vector<TCD::BatchRequest> batch;
    AddInsert(batch, "A1", parsed);
    // A table without a name: the server answers an error.
    batch.push_back({requests::BCUserEnter("", "Testes\\Outra.Dat", false, 0, false, false, false),
                     "BCUserEnter\r",
                     {}});
    AddInsert(batch, "A2", parsed);
    EXPECT_THROW(client.IssueBatch(batch), EServidorDadosError);
    EXPECT_EQ(parsed, std::vector<std::string>{"inserted A1"});
    EXPECT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(client.LastErrorText().rfind("BCUserEnter\r", 0), 0u) << client.LastErrorText();
}

INSTANTIATE_TEST_SUITE_P(Ways, PipelinedRequestsTest,
                         testing::Values(Way{"OneAtATime", 1, false},
                                         Way{"ManyInFlight", 64, false},
                                         Way{"FewInFlight", 4, false},
                                         Way{"OneAtATimeDelayed", 1, true},
                                         Way{"ManyInFlightDelayed", 64, true}),
                         [](const testing::TestParamInfo<Way>& info) { return info.param.Name; });

// Faults of a link: the relay holds the server's replies back or drops the
// connection while a batch waits.
class PipelinedFaultsTest : public RealServerFixture {
  protected:
    void SetUp() override {
        relay = std::make_unique<LatencyRelay>(server->Port(), 1ms);
        PointAt(relay->Port());
        client.Installation().RequestsInFlight = 16;
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(table.OpenFile());
    }

    // Reads of the table's information; each parse counts itself.
    std::vector<TCD::BatchRequest> Reads(int n) {
        std::vector<TCD::BatchRequest> batch;
        for (int i = 0; i < n; ++i) {
            batch.push_back({requests::BCGetInfo(table.TableName()), "BCGetInfo\r",
                             [this](std::string_view) { ++parsed; }});
        }
        return batch;
    }

    std::unique_ptr<LatencyRelay> relay;
    TestTable table{client};
    int parsed = 0;
};

TEST_F(PipelinedFaultsTest, AReplyThatNeverComesFailsTheWholeBatchWithNothingParsed) {
    client.SetReplyTimeLimitMs(200);
    messages.QueueAnswer(false);  // do not wait on
    relay->HoldReplies(true);
    auto batch = Reads(40);
    try {
        client.IssueBatch(batch);
        FAIL() << "the batch did not fail";
    } catch (const EServidorDadosError& error) {
        EXPECT_EQ(error.Code(), kErrTimeout);
    }
    EXPECT_EQ(parsed, 0);
    EXPECT_EQ(client.LastErrorCode(), kErrTimeout);
    EXPECT_FALSE(client.Busy());

    // The replies held back come to nothing once let through; the next
    // request gets its own.
    relay->HoldReplies(false);
    RecordBlockStatus status;
    EXPECT_TRUE(table.GetInfo(&status));
    auto again = Reads(5);
    ASSERT_TRUE(client.IssueBatch(again));
    EXPECT_EQ(parsed, 5);
}

TEST_F(PipelinedFaultsTest, AConnectionDroppedMidBatchFailsEveryWaitingRequestWithItsError) {
    relay->HoldReplies(true);
    std::thread cutter([&] {
        std::this_thread::sleep_for(100ms);
        relay->CutConnections();
    });
    auto batch = Reads(40);
    try {
        client.IssueBatch(batch);
        ADD_FAILURE() << "the batch did not fail";
    } catch (const EServidorDadosError& error) {
        EXPECT_EQ(error.Code(), kErrConnectionLost);
    }
    cutter.join();
    EXPECT_EQ(parsed, 0);
    EXPECT_EQ(client.LastErrorCode(), kErrConnectionLost);
    EXPECT_FALSE(client.Busy());
    // One failure, shown once.
    int shown = 0;
    for (const auto& entry : messages.Entries())
        shown += entry.Text.find("BCGetInfo\r") == 0 ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace kovra::testing_support

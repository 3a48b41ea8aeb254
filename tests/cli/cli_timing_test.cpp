// kovra-cli --timing: the requests and round trips a command took, on
// standard error; with many requests in flight the same list costs fewer
// round trips.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "tests/cli/cli_fixture.h"
#include "tests/support/latency_relay.h"

namespace kovra::testing_support {
namespace {

struct Timing {
    long Requests = -1;
    long Trips = -1;
};

// Gives -1 in both fields when no timing line is in the text, so a missing line differs from a
// count of 0: the first run's ASSERT_GT then fails, and the run without --timing expects exactly
// -1.
Timing TimingOf(const std::string& err) {
    std::smatch found;
    static const std::regex line(R"(timing: (\d+) requests, (\d+) round trips, [0-9.]+ s)");
    if (!std::regex_search(err, found, line)) return {};
    return {std::stol(found[1]), std::stol(found[2])};
}

class CliTimingTest : public CliTest {};

TEST_F(CliTimingTest, TimingTellsRequestsAndRoundTripsAndRequestsInFlightSaveRoundTrips) {
    LatencyRelay relay(server.Port(), std::chrono::milliseconds(1));
    const std::vector<std::string> args = {"topics",   "mensagens", "--json",
                                           "--timing", "--port",    std::to_string(relay.Port())};
    const CliResult one = Run(kAna, args);
    ASSERT_EQ(one.Exit, 0) << one.Err;
    const Timing sequential = TimingOf(one.Err);
    ASSERT_GT(sequential.Requests, 0) << one.Err;
    // Each request waits for its answer under the installation file the test starts with, so every
    // request costs a trip of its own.
    EXPECT_EQ(sequential.Trips, sequential.Requests);

    // Must come after the first run: args is reused unchanged, so the rewritten installation file
    // is what differs between the two runs.
    cli.WriteInstallation(server.Token(), "KOVRA SERVIDOR DE DADOS OFICINA",
                          "REQUESTS_IN_FLIGHT=1024\n");
    const CliResult many = Run(kAna, args);
    ASSERT_EQ(many.Exit, 0) << many.Err;
    EXPECT_EQ(many.Out, one.Out);
    const Timing pipelined = TimingOf(many.Err);
    // An equal request count shows that the trips are saved by overlapping requests, not by asking
    // for less.
    EXPECT_EQ(pipelined.Requests, sequential.Requests);
    EXPECT_LT(pipelined.Trips, sequential.Trips);

    // Without the option nothing is printed.
    const CliResult plain = Run(kAna, {"topics", "mensagens", "--json"});
    EXPECT_EQ(TimingOf(plain.Err).Requests, -1);
}

}  // namespace
}  // namespace kovra::testing_support

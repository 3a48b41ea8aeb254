// The three sections of the demo office loaded through a relay that delays
// every byte, with one request in flight and with many: the same rows, in the
// same order, with the same counts and unread marks as loaded directly one
// request at a time; and a load whose connection drops puts no row's counts
// back half-done.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dataclient/server_error.h"
#include "tests/messaging/workstation.h"
#include "tests/support/latency_relay.h"

namespace kovra::testing_support {
namespace {

using namespace std::chrono_literals;

struct Loaded {
    std::vector<std::vector<tRegKovraConversa>> Rows;  // per section, in list order
    std::vector<int32_t> Unread;
    int32_t Total = 0;
    bool operator==(const Loaded&) const = default;
};

class RelayedLoadingTest : public DemoOfficeTest {
  protected:
    // A workstation that reaches the server at port (the relay's or the
    // server's own) keeping inFlight requests on the wire.
    Workstation& AddVia(const DemoLogin& login, int port, int32_t inFlight) {
        workstations.push_back(std::make_unique<Workstation>(server, login));
        Workstation& station = *workstations.back();
        std::ofstream(station.client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << port << "\r\n";
        station.client.Installation().RequestsInFlight = inFlight;
        EXPECT_TRUE(station.Connect());
        return station;
    }

    static Loaded LoadAll(Workstation& station) {
        Loaded loaded;
        for (int32_t s = 0; s < station.sections.Count(); ++s) {
            SectionLoader& loader = station.OpenSection(*station.sections.Section(s));
            std::vector<tRegKovraConversa> rows;
            for (int32_t i = 0; i < loader.FullList().Count(); ++i)
                rows.push_back(loader.FullList().Entry(i));
            loaded.Rows.push_back(rows);
            loaded.Unread.push_back(loader.ReportUnread());
        }
        loaded.Total = station.sections.TotalUnread();
        return loaded;
    }
};

TEST_F(RelayedLoadingTest, TheSameRowsCountsAndUnreadMarksHoweverTheyTravel) {
    LatencyRelay relay(server.Port(), 2ms);
    for (const DemoLogin* login : {&kAna, &kDaniel, &kElisa}) {
        const Loaded direct = LoadAll(AddVia(*login, server.Port(), 1));
        size_t rows = 0;
        for (const auto& section : direct.Rows)
            rows += section.size();
        ASSERT_GT(rows, 0u) << login->Name;
        for (int32_t inFlight : {1, 2, 64}) {
            Workstation& station = AddVia(*login, relay.Port(), inFlight);
            const int64_t trips = station.client.RoundTrips();
            EXPECT_EQ(LoadAll(station), direct) << login->Name << ", " << inFlight << " in flight";
            if (inFlight == 64) {
                // A handful of round trips per section, not some per conversation.
                EXPECT_LE(station.client.RoundTrips() - trips, 3 * 12) << login->Name;
            }
        }
    }
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{});
}

TEST_F(RelayedLoadingTest, ALoadWhoseConnectionDropsPutsBackNoRowHalfCounted) {
    LatencyRelay relay(server.Port(), 1ms);
    Workstation& ana = AddVia(kAna, relay.Port(), 64);
    tKovraSecaoConversas& section = ana.Messages();
    ASSERT_TRUE(ana.sections.OpenSectionTable(section, false));
    SectionLoader loader(ana.sections, section, false, ana.user);
    const int32_t rows = loader.FullList().Count();
    ASSERT_GT(rows, 0);
    std::vector<tRegKovraConversa> before;
    for (int32_t i = 0; i < rows; ++i)
        before.push_back(loader.FullList().Entry(i));

    relay.HoldReplies(true);
    std::thread cutter([&] {
        std::this_thread::sleep_for(100ms);
        relay.CutConnections();
    });
    try {
        loader.Load();
        ADD_FAILURE() << "the load did not fail";
    } catch (const EServidorDadosError& error) {
        EXPECT_EQ(error.Code(), kErrConnectionLost);
    }
    cutter.join();
    // What the user may see was dropped before any request; no row got
    // counts.
    for (int32_t i = 0; i < loader.FullList().Count(); ++i) {
        const tRegKovraConversa row = loader.FullList().Entry(i);
        bool known = false;
        for (const auto& old : before)
            known = known || old == row;
        EXPECT_TRUE(known) << row.Key;
    }
}

}  // namespace
}  // namespace kovra::testing_support

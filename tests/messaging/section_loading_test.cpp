// Loading a section on a workstation of the demo office: what the user may
// see, the counts of both reading modes, and data events that cannot be
// applied.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/event_pump.h"
#include "messaging/section_counts.h"
#include "tests/messaging/workstation.h"

namespace kovra::testing_support {
namespace {

// The demo's conversation of Ana about company 1's payroll (Pessoal).
constexpr const char* kPayrollPrefix = "$CNV$_001000_000001_20250500_USRCTB00001_";

class SectionLoadingTest : public DemoOfficeTest {};

TEST_F(SectionLoadingTest, ASectionLoadsWhatTheUserMaySeeWithHisUnreadCounts) {
    Workstation& daniel = Add(kDaniel);
    SectionLoader& loader = daniel.OpenSection(daniel.Messages());
    // Of the three conversations Daniel sees Ana's payroll one only (Pessoal,
    // company 1): he saw two of its three messages.
    ASSERT_EQ(loader.FullList().Count(), 1);
    const tRegKovraConversa row = loader.FullList().Entry(0);
    EXPECT_TRUE(row.Key.starts_with(kPayrollPrefix));
    EXPECT_EQ(row.MessageCount, 3);
    EXPECT_EQ(row.SeenCount, 2);
    EXPECT_EQ(row.Unread(), 1);
    EXPECT_EQ(loader.ReportUnread(), 1);
    EXPECT_EQ(daniel.sections.TotalUnread(), 1);
}

TEST_F(SectionLoadingTest, HiddenConversationsLeaveTheLoadedListButNeverTheServer) {
    Workstation& bruno = Add(kBruno);
    Workstation& daniel = Add(kDaniel);
    SectionLoader& brunos = bruno.OpenSection(bruno.Messages());
    // Bruno (Fiscal) keeps his own conversation only.
    ASSERT_EQ(brunos.FullList().Count(), 1);
    EXPECT_EQ(brunos.FullList().Entry(0).Author, "USRCTB00002");
    RecordBlockStatus status;
    ASSERT_TRUE(brunos.FullList().GetInfo(&status));
    EXPECT_EQ(status.RecordCount, 3);
    // A refresh does not bring them back, and Daniel still sees his.
    brunos.Refresh();
    EXPECT_EQ(brunos.FullList().Count(), 1);
    SectionLoader& daniels = daniel.OpenSection(daniel.Messages());
    ASSERT_EQ(daniels.FullList().Count(), 1);
    EXPECT_TRUE(daniels.FullList().Entry(0).Key.starts_with(kPayrollPrefix));
}

TEST_F(SectionLoadingTest, SeenCountsOfBothModesFromTheSameReadings) {
    Workstation& daniel = Add(kDaniel);
    SectionLoader& loader = daniel.OpenSection(daniel.Messages());
    tRegKovraConversa row = loader.FullList().Entry(0);
    const std::string file = loader.FullList().FileName;
    // Message 1 was seen by Ana and Daniel, message 2 by both, message 3 by Ana.
    for (const auto& [user, personal] : std::vector<std::pair<std::string, int32_t>>{
             {"USRCTB00001", 3}, {"USRCTB00004", 2}, {"USRCTB00002", 0}}) {
        ASSERT_TRUE(CountSeenMessages(row, file, false, user, &daniel.client));
        EXPECT_EQ(row.SeenCount, personal) << user;
    }
    ASSERT_TRUE(CountSeenMessages(row, file, true, "", &daniel.client));
    EXPECT_EQ(row.SeenCount, 3);
}

TEST_F(SectionLoadingTest, EventsThatCannotBeAppliedAreDroppedAfterFourMoreRefreshes) {
    Workstation& ana = Add(kAna);
    Workstation& daniel = Add(kDaniel);
    SectionLoader& loader = daniel.OpenSection(daniel.Messages());
    ana.OpenSection(ana.Messages());
    ASSERT_TRUE(
        ana.Messages().Active->RaiseEvent(0, 0, SectionLoader::kEventDeleted, "$CNV$_nenhum"));
    std::vector<int32_t> pending;
    for (int tick = 0; tick < 6; ++tick) {
        loader.Refresh();
        pending.push_back(loader.PendingEvents().Count());
    }
    EXPECT_EQ(pending, (std::vector<int32_t>{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(loader.FullList().Count(), 1);
}

TEST_F(SectionLoadingTest, ARefreshDuringAnotherRequestsWaitLeavesThePendingEventsAsTheyWere) {
    Workstation& ana = Add(kAna);
    Workstation& daniel = Add(kDaniel);
    SectionLoader& loader = daniel.OpenSection(daniel.Messages());
    ana.OpenSection(ana.Messages());
    ASSERT_TRUE(
        ana.Messages().Active->RaiseEvent(0, 0, SectionLoader::kEventDeleted, "$CNV$_nenhum"));
    loader.Refresh();
    ASSERT_EQ(loader.PendingEvents().Count(), 1);

    // Timer ticks handled while other requests wait: each finds the client
    // busy and leaves the event's age alone.
    int inWait = 0;
    CallbackEventPump tick([&] {
        ++inWait;
        EXPECT_FALSE(loader.Refresh());
    });
    {
        ScopedEventPump use(tick);
        RecordBlockStatus status;
        for (int request = 0; request < 6; ++request)
            ASSERT_TRUE(loader.FullList().GetInfo(&status));
    }
    ASSERT_GE(inWait, 6);
    ASSERT_EQ(loader.PendingEvents().Count(), 1);

    std::vector<int32_t> pending;
    for (int tick = 0; tick < 5; ++tick) {
        loader.Refresh();
        pending.push_back(loader.PendingEvents().Count());
    }
    EXPECT_EQ(pending, (std::vector<int32_t>{1, 1, 1, 1, 0}));
}

}  // namespace
}  // namespace kovra::testing_support

// A section's list as the windows hold it, on workstations of the demo
// office: the view follows the filters and the other workstations' changes,
// keeps its selection by key, and reports the unread total it shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messaging/kovra_conversa_regras.h"
#include "messaging/section_manager.h"
#include "messaging/sections_refresh.h"
#include "tests/messaging/workstation.h"

namespace kovra::testing_support {
namespace {

// The demo's conversation of Ana about company 1's payroll (Pessoal).
constexpr const char* kPayrollPrefix = "$CNV$_001000_000001_20250500_USRCTB00001_";

class SectionManagerTest : public DemoOfficeTest {
  protected:
    std::unique_ptr<SectionManager> Manage(Workstation& w, tKovraSecaoConversas& section,
                                           bool noNew = false) {
        EXPECT_TRUE(w.sections.OpenSectionTable(section, false));
        auto manager = std::make_unique<SectionManager>(w.sections, section, false, noNew, w.user);
        manager->OnUnreadChanged = [this](int32_t total) { reported.push_back(total); };
        manager->Load();
        return manager;
    }

    static tRegKovraConversa Selected(const SectionManager& manager) {
        tRegKovraConversa row;
        manager.SelectedConversation(row);
        return row;
    }

    std::vector<int32_t> reported;
};

TEST_F(SectionManagerTest, TheReportedTotalIsTheFilteredViewsAndTheFiltersCombine) {
    Workstation& daniel = Add(kDaniel);
    auto manager = Manage(daniel, daniel.Messages());
    // Daniel (Pessoal and Contábil, company 1) sees the payroll, 1 unread.
    ASSERT_EQ(manager->View().RowCount(), 1);
    EXPECT_EQ(reported, std::vector<int32_t>{1});
    EXPECT_EQ(daniel.sections.TotalUnread(), 1);

    struct Case {
        bool company;
        bool unread;
        int16_t department;  // pressed when not 0
        int32_t currentCompany;
        int32_t rows;
    };
    const Case cases[] = {
        {false, true, 0, 1, 1},  // unread only: the payroll has 1
        {true, false, 0, 1, 1},  // current company 1
        {true, false, 1, 1, 1},  // and Pessoal: both match
        {true, false, 3, 1, 0},  // and Contábil: the payroll is Pessoal
        {true, false, 1, 2, 0},  // Pessoal, but company 2 is current
        {false, false, 1, 2, 1},
    };
    for (const Case& c : cases) {
        daniel.SetCompany(c.currentCompany);
        manager.reset();
        reported.clear();
        manager = Manage(daniel, daniel.Messages());
        manager->SetCurrentCompanyFilter(c.company);
        manager->SetUnreadFilter(c.unread);
        if (c.department != 0) manager->PressDepartment(c.department);
        EXPECT_EQ(manager->View().RowCount(), c.rows) << c.department << " " << c.currentCompany;
        EXPECT_EQ(reported.back(), c.rows) << c.department << " " << c.currentCompany;
        EXPECT_EQ(daniel.sections.TotalUnread(), c.rows);
    }
    // Lifting the department that is down shows the payroll again.
    daniel.SetCompany(1);
    manager.reset();
    manager = Manage(daniel, daniel.Messages());
    manager->PressDepartment(3);
    EXPECT_EQ(manager->View().RowCount(), 0);
    manager->PressDepartment(3);
    EXPECT_EQ(manager->View().Filters().Department, 0);
    EXPECT_EQ(manager->View().RowCount(), 1);
}

TEST_F(SectionManagerTest, OtherWorkstationsChangesReachTheViewAndTheSelectionStays) {
    Workstation& ana = Add(kAna);
    Workstation& daniel = Add(kDaniel);
    auto anas = Manage(ana, ana.Messages());
    auto daniels = Manage(daniel, daniel.Messages());
    ASSERT_EQ(daniels->View().RowCount(), 1);
    tRegKovraConversa payroll;
    ASSERT_TRUE(daniels->View().RowAt(0, payroll));
    ASSERT_TRUE(payroll.Key.starts_with(kPayrollPrefix));
    daniels->Select(payroll.Key);
    EXPECT_FALSE(daniels->Refresh());

    // Ana opens a conversation Daniel may see (Pessoal) and one he may not
    // (Fiscal): one new row, the selection on the payroll still.
    tRegKovraConversa created;
    for (int16_t department : {1, 2}) {
        ASSERT_TRUE(CreateConversation(
            ana.Messages().Table(false), ana.user,
            [department](tRegKovraConversa& c) {
                c.SubjectCode = department == 1 ? 1000 : 1001;
                c.Department = department;
                c.Year = 2026;
                c.Month = 1;
                return true;
            },
            department == 1 ? &created : nullptr));
    }
    EXPECT_TRUE(daniels->Refresh());
    EXPECT_EQ(daniels->View().RowCount(), 2);
    EXPECT_EQ(Selected(*daniels).Key, payroll.Key);
    EXPECT_GE(daniels->View().DisplayRowOfKey(created.Key), 0);

    // Deleted by its author, the row goes; the selection on it goes too.
    daniels->Select(created.Key);
    anas->Refresh();
    ASSERT_TRUE(anas->FullList().FindConversation(created.Key) >= 0);
    created = anas->FullList().Entry(anas->FullList().FindConversation(created.Key));
    messages.QueueAnswer(true);
    ASSERT_TRUE(DeleteConversation(ana.Messages().Table(false), *ana.Messages().ActiveLock,
                                   ana.user, created));
    EXPECT_TRUE(daniels->Refresh());
    EXPECT_EQ(daniels->View().RowCount(), 1);
    EXPECT_EQ(daniels->SelectedKey(), "");
    EXPECT_EQ(daniels->SelectedRow(), -1);
}

TEST_F(SectionManagerTest, TheToolbarFollowsTheListAndTheSelectedAuthor) {
    Workstation& ana = Add(kAna);
    auto messagesList = Manage(ana, ana.Messages());
    auto notifications = Manage(ana, ana.Section(tBlocoRegKovraConversasCtb::kNotifications), true);
    EXPECT_TRUE(messagesList->Toolbar().Include);
    EXPECT_FALSE(messagesList->Toolbar().ChangeSubjectEnabled);
    tRegKovraConversa own;
    for (int32_t i = 0; messagesList->View().RowAt(i, own); ++i) {
        if (own.Author == ana.user.User.Key) break;
    }
    ASSERT_EQ(own.Author, ana.user.User.Key);
    messagesList->Select(own.Key);
    EXPECT_TRUE(messagesList->Toolbar().ChangeSubjectEnabled);
    EXPECT_FALSE(notifications->Toolbar().Include);
    EXPECT_FALSE(notifications->Toolbar().Delete);
    EXPECT_TRUE(notifications->Toolbar().Archive);
}

TEST_F(SectionManagerTest, ARefreshAskedWhileOneRunsOrAtTheEndDoesNothing) {
    Workstation& daniel = Add(kDaniel);
    auto manager = Manage(daniel, daniel.Messages());
    SectionsRefresh refresh;
    refresh.Add(*manager);
    std::vector<std::string> steps;
    refresh.OnStopTimer = [&] { steps.push_back("stop"); };
    refresh.OnStartTimer = [&] { steps.push_back("start"); };
    refresh.OnRefreshOpenConversation = [&](SectionManager&) {
        steps.push_back(refresh.Run() ? "nested ran" : "nested skipped");
    };
    EXPECT_TRUE(refresh.Run());
    EXPECT_EQ(steps, (std::vector<std::string>{"stop", "nested skipped", "start"}));
    EXPECT_FALSE(refresh.Running());
    refresh.SetEnding();
    steps.clear();
    EXPECT_FALSE(refresh.Run());
    EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace kovra::testing_support

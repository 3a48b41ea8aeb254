// What a conversation list shows: filters, order, unread totals, selection
// kept by key, and the captions and toolbar rules around it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataclient/tcd.h"
#include "foundation/date_time.h"
#include "messaging/conversation_list_columns.h"
#include "messaging/conversation_list_view.h"
#include "messaging/conversation_toolbar.h"

namespace kovra {
namespace {

tRegKovraConversa Row(std::string key, int32_t company, int16_t department, int32_t messages,
                      int32_t seen, double lastMessage) {
    tRegKovraConversa row;
    row.Key = std::move(key);
    row.Company.Code = company;
    row.Company.Name = "EMPRESA " + std::to_string(company);
    row.Department = department;
    row.MessageCount = messages;
    row.SeenCount = seen;
    row.LastMessage = lastMessage;
    row.Author = "USRCTB00001";
    return row;
}

class ConversationListViewTest : public ::testing::Test {
  protected:
    ConversationListViewTest() {
        user_.User.Key = "USRCTB00004";
        user_.CurrentCompany.Code = 1;
        // key, company, department, messages, seen, newest message (day)
        for (const tRegKovraConversa& row : {
                 Row("A", 1, 1, 3, 1, 45000),  // company 1, Pessoal, 2 unread
                 Row("B", 1, 2, 2, 2, 45003),  // company 1, Fiscal, read
                 Row("C", 2, 1, 4, 0, 45001),  // company 2, Pessoal, 4 unread
                 Row("D", 2, 3, 1, 0, 45002),  // company 2, Contábil, 1 unread
             }) {
            full_.AddEntry(row);
        }
    }

    std::vector<std::string> ShownKeys(const ConversationListView& view) const {
        std::vector<std::string> keys;
        tRegKovraConversa row;
        for (int32_t i = 0; view.RowAt(i, row); ++i)
            keys.push_back(row.Key);
        return keys;
    }

    TCD client_;
    tBlocoRegKovraConversa full_{"KOVRAMENSCTB", "$CNV$", "x", &client_};
    tKovraUsuarioLogado user_;
};

TEST_F(ConversationListViewTest, FiltersCombineAndTheTotalIsTheShownRows) {
    struct Case {
        bool company;
        bool unread;
        int16_t department;
        std::vector<std::string> shown;  // newest first
        int32_t total;
    };
    const Case cases[] = {
        {false, false, 0, {"B", "D", "C", "A"}, 7},
        {true, false, 0, {"B", "A"}, 2},
        {false, true, 0, {"D", "C", "A"}, 7},
        {false, false, 1, {"C", "A"}, 6},
        {true, false, 1, {"A"}, 2},
        {true, true, 2, {}, 0},
        {false, false, 3, {"D"}, 1},
    };
    for (const Case& c : cases) {
        ConversationListView view(full_, false, user_);
        view.SetCurrentCompanyFilter(c.company);
        view.SetUnreadFilter(c.unread);
        if (c.department != 0) view.PressDepartment(c.department);
        view.Rebuild("");
        EXPECT_EQ(ShownKeys(view), c.shown) << c.company << c.unread << c.department;
        EXPECT_EQ(view.UnreadTotal(), c.total) << c.company << c.unread << c.department;
    }
}

TEST_F(ConversationListViewTest, ADepartmentButtonPressedTwiceLiftsTheFilter) {
    ConversationListView view(full_, false, user_);
    view.PressDepartment(1);
    EXPECT_EQ(view.Filters().Department, 1);
    view.PressDepartment(2);
    EXPECT_EQ(view.Filters().Department, 2);
    view.PressDepartment(2);
    EXPECT_EQ(view.Filters().Department, 0);
    EXPECT_FALSE(view.Filters().AnyOn());
}

TEST_F(ConversationListViewTest, TheSelectedRowIsFoundAgainByKeyAfterARebuild) {
    ConversationListView view(full_, false, user_);
    view.Rebuild("");
    EXPECT_EQ(view.DisplayRowOfKey("C"), 2);
    // A new message moves C to the top; the selection follows it.
    tRegKovraConversa c = full_.Entry(full_.FindConversation("C"));
    c.LastMessage = 45010;
    full_.Put(full_.FindConversation("C"), c);
    full_.SetSortMode(kSortLastMessage);
    EXPECT_EQ(view.Rebuild("C"), 0);
    // Filtered away, it is no longer selected.
    view.SetCurrentCompanyFilter(true);
    EXPECT_EQ(view.Rebuild("C"), -1);
}

TEST_F(ConversationListViewTest, OtherColumnsSortOldestFirstAndNothingIsReadPastTheView) {
    ConversationListView view(full_, false, user_);
    view.SetSortMode(kSortCompanyCode);
    view.Rebuild("");
    EXPECT_FALSE(view.DisplayReversed());
    const std::vector<std::string> keys = ShownKeys(view);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(full_.Entry(full_.FindConversation(keys[0])).Company.Code, 1);
    EXPECT_EQ(full_.Entry(full_.FindConversation(keys[3])).Company.Code, 2);
    tRegKovraConversa row;
    EXPECT_FALSE(view.RowAt(4, row));
    EXPECT_FALSE(view.RowAt(-1, row));
}

TEST_F(ConversationListViewTest, AnArchiveCountsNothing) {
    ConversationListView view(full_, true, user_);
    view.Rebuild("");
    EXPECT_EQ(view.UnreadTotal(), 0);
    const tRegKovraConversa a = full_.Entry(full_.FindConversation("A"));
    EXPECT_EQ(ConversationCellText(a, kColumnUnread, true), "");
    EXPECT_EQ(ConversationCellText(a, kColumnUnread, false), "2");
    EXPECT_FALSE(ConversationCellBold(a, kColumnMessages, true));
    EXPECT_TRUE(ConversationCellBold(a, kColumnMessages, false));
}

TEST(ConversationListColumns, CellTexts) {
    tRegKovraConversa row = Row("K", 0, 2, 0, 0, 0);
    row.Year = 2025;
    row.Month = 5;
    row.Created = DateTimeFromParts(2025, 5, 3, 8, 5, 9);
    struct Case {
        int column;
        std::string text;
    };
    const Case cases[] = {
        {kColumnLastUpdate, ""},        {kColumnMessages, ""},
        {kColumnCompany, ""},           {kColumnDepartment, "Fiscal"},
        {kColumnPeriod, "05/2025"},     {kColumnCreated, "03/05/2025  8:05:09"},
        {kColumnAuthor, "USRCTB00001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConversationCellText(row, c.column, false), c.text) << c.column;
    row.LastMessage = DateTimeFromParts(2025, 5, 3, 8, 5, 9);
    EXPECT_EQ(ConversationCellText(row, kColumnLastUpdate, false), "03/05/2025  08:05:09");
}

TEST(ConversationListColumns, HeadersAndTheirSortModes) {
    const auto& columns = ConversationColumns();
    EXPECT_EQ(columns[kColumnLastUpdate].Caption, "\xDAltima Atualiza\xE7\xE3o");
    EXPECT_EQ(columns[kColumnLastUpdate].SortMode, kSortLastMessage);
    EXPECT_EQ(columns[kColumnMessages].SortMode, 0);
    EXPECT_EQ(columns[kColumnUnread].SortMode, 0);
    EXPECT_EQ(columns[kColumnCreated].SortMode, kSortCreated);
    EXPECT_EQ(columns[kColumnAuthorName].SortMode, kSortAuthorName);
}

TEST(ConversationListColumns, CaptionsThatCarryTheUnreadTotal) {
    EXPECT_EQ(UnreadHeaderCaption(0), "N\xE3o Lida");
    EXPECT_EQ(UnreadHeaderCaption(1), "(1) N\xE3o Lida");
    EXPECT_EQ(UnreadHeaderCaption(12), "(12) N\xE3o Lidas");
    EXPECT_EQ(SectionButtonCaption("&Mensagens", 0), "&Mensagens");
    EXPECT_EQ(SectionButtonCaption("&An\xFAncios", 3), "&An\xFAncios (3)");
}

TEST(ConversationToolbarRules, ButtonsByListKindUserAndSelection) {
    tKovraUsuarioLogado user;
    user.User.Key = "USRCTB00004";
    user.Departments = 1 | 4;
    user.MayArchive = true;
    tRegKovraConversa own;
    own.Author = "USRCTB00004";
    tRegKovraConversa others;
    others.Author = "USRCTB00001";

    const ConversationToolbar active = ToolbarFor(false, false, user, &own);
    EXPECT_TRUE(active.Include && active.Delete && active.ChangeSubject &&
                active.ChangeSubjectEnabled);
    EXPECT_TRUE(active.Archive && active.Unread);
    EXPECT_TRUE(active.Personal && !active.Fiscal && active.Accounting);
    EXPECT_FALSE(ToolbarFor(false, false, user, &others).ChangeSubjectEnabled);
    EXPECT_FALSE(ToolbarFor(false, false, user, nullptr).ChangeSubjectEnabled);

    const ConversationToolbar notices = ToolbarFor(false, true, user, &own);
    EXPECT_FALSE(notices.Include || notices.Delete || notices.ChangeSubject);
    EXPECT_TRUE(notices.Archive && notices.Messages && notices.Search);

    const ConversationToolbar archive = ToolbarFor(true, true, user, &own);
    EXPECT_FALSE(archive.Include || archive.Delete || archive.ChangeSubject || archive.Archive ||
                 archive.Unread);
    EXPECT_TRUE(archive.Messages && archive.Search && archive.CurrentCompany);

    user.MayArchive = false;
    EXPECT_FALSE(ToolbarFor(false, false, user, &own).Archive);
}

}  // namespace
}  // namespace kovra

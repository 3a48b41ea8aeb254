// The conversation window's paging: pages of 30, steps of 10, and what a
// refresh does to the page.

#include "messaging/message_pager.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

using Update = MessagePager::Update;

// A page in the window's words: messages numbered from 1.
std::pair<int32_t, int32_t> Shown(const MessagePager& pager) {
    // The pager counts from 0 and the window from 1, so both ends go up by one: First() 15 and
    // Last() 44 read as 16 and 45.
    return {pager.First() + 1, pager.Last() + 1};
}

// The last page of 45 starts at index 45 - 30 = 15. Previous takes the start back by 10 to 5, so
// the two pages share 20 messages, and Next returns to 15, the last start that still fills a page.
// A move that cannot shift the page asks for no layout.
TEST(MessagePager, FortyFiveMessagesPageBackAndForth) {
    MessagePager pager;
    MessagePager::Move move = pager.LastPage(false, 45);
    EXPECT_TRUE(move.Relayout);
    EXPECT_EQ(Shown(pager), std::make_pair(16, 45));
    EXPECT_EQ(move.ScrollTo, 44);

    move = pager.Previous(false);
    EXPECT_TRUE(move.Relayout);
    EXPECT_EQ(Shown(pager), std::make_pair(6, 35));
    EXPECT_EQ(move.ScrollTo, 14);  // the message just above the old page
    EXPECT_TRUE(move.AlignTop);

    move = pager.Next(false);
    EXPECT_TRUE(move.Relayout);
    EXPECT_EQ(Shown(pager), std::make_pair(16, 45));
    EXPECT_EQ(move.ScrollTo, 35);  // the message after the old page's last

    move = pager.Next(false);
    EXPECT_FALSE(move.Relayout);
    EXPECT_EQ(Shown(pager), std::make_pair(16, 45));

    move = pager.FirstPage(false);
    EXPECT_TRUE(move.Relayout);
    EXPECT_EQ(Shown(pager), std::make_pair(1, 30));
    move = pager.FirstPage(false);
    EXPECT_FALSE(move.Relayout);
    EXPECT_EQ(move.ScrollTo, 0);
}

// The first LastPage lays out because no page exists yet; after that the page stays the same, and
// only the changed-readings flag forces a layout.
TEST(MessagePager, TwelveMessagesFitOnePage) {
    MessagePager pager;
    EXPECT_TRUE(pager.LastPage(false, 12).Relayout);
    EXPECT_EQ(Shown(pager), std::make_pair(1, 12));
    EXPECT_FALSE(pager.Previous(false).Relayout);
    EXPECT_FALSE(pager.Next(false).Relayout);
    EXPECT_FALSE(pager.LastPage(false, 12).Relayout);
    // Readings that changed lay the same page out again.
    EXPECT_TRUE(pager.Previous(true).Relayout);
    EXPECT_EQ(Shown(pager), std::make_pair(1, 12));
}

// With no messages the last index is one below the first, and a ScrollTo of -1 means there is no
// target, so it must not be used as an index.
TEST(MessagePager, AnEmptyConversationHasNothingToScrollTo) {
    MessagePager pager;
    const MessagePager::Move move = pager.LastPage(false, 0);
    EXPECT_EQ(pager.Last(), -1);
    EXPECT_EQ(move.ScrollTo, -1);
    EXPECT_FALSE(pager.Next(false).Relayout);
}

// The last page of 100 is 70 to 99, so 80 is only scrolled to. Index 3 lies outside and becomes
// the start of 3 to 32. Index 100 is one past the end and moves nothing.
TEST(MessagePager, GoingToAMessageOffThePageMakesItTheFirst) {
    MessagePager pager;
    pager.LastPage(false, 100);
    MessagePager::Move move = pager.GoTo(80);
    EXPECT_FALSE(move.Relayout);
    EXPECT_EQ(move.ScrollTo, 80);
    move = pager.GoTo(3);
    EXPECT_TRUE(move.Relayout);
    EXPECT_EQ(Shown(pager), std::make_pair(4, 33));
    EXPECT_FALSE(pager.GoTo(100).Relayout);
}

// A page at the end moves with the end even when followEnd is false: 47 - 30 = 17, shown as 18. A
// page of old messages stays put unless followEnd pulls it to the end, and that takes a full
// layout.
TEST(MessagePager, RefreshFollowsTheEndOrKeepsThePage) {
    struct Case {
        const char* what;
        int32_t firstCount;
        bool readOlderPage;  // the user paged back to the first page
        int32_t newCount;
        bool followEnd;
        Update expected;
        std::pair<int32_t, int32_t> shown;
    };
    const Case cases[] = {
        {"own post, page at the end", 45, false, 46, true, Update::kInPlace, {17, 46}},
        {"own post while reading old messages", 45, true, 46, true, Update::kRelayout, {17, 46}},
        {"others' message, page at the end", 45, false, 47, false, Update::kInPlace, {18, 47}},
        {"others' message, reading old ones", 45, true, 47, false, Update::kInPlace, {1, 30}},
        {"nothing changed", 45, false, 45, false, Update::kNone, {16, 45}},
    };
    for (const Case& c : cases) {
        MessagePager pager;
        pager.LastPage(false, c.firstCount);
        if (c.readOlderPage) pager.FirstPage(false);
        const bool changed = c.newCount != c.firstCount;
        EXPECT_EQ(pager.Refresh(c.newCount, changed, c.followEnd), c.expected) << c.what;
        EXPECT_EQ(Shown(pager), c.shown) << c.what;
        EXPECT_EQ(pager.RenderedLast(), pager.Last()) << c.what;
    }
}

// An update in place keeps what is drawn and adds below it: the page start goes to 48 - 30 = 18
// while the frame still begins at 15. OnPage goes by the frame, so 15 counts although it is before
// First().
TEST(MessagePager, AnUpdateInPlaceKeepsTheFramesTop) {
    MessagePager pager;
    pager.LastPage(false, 45);
    pager.Refresh(48, true, true);
    EXPECT_EQ(pager.First(), 18);
    EXPECT_EQ(pager.RenderedFirst(), 15);
    EXPECT_EQ(pager.RenderedLast(), 47);
    EXPECT_TRUE(pager.OnPage(15));
}

}  // namespace
}  // namespace kovra

/*
 * Checks that marked text lines become data events and that a marked line fills a child count and
 * stamp. Events enter a block through ParseEventLine, or through ParseEvents for a whole reply,
 * grow older and drop out in AgeEvents, and reach another block through CopyTo. Each test starts
 * from its own empty block, so indexes and counts follow only from the lines that test feeds in.
 */
#include "protocol/data_events.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/child_info.h"

namespace kovra {
namespace {

std::string Marked(const std::string& fields) {
    return std::string(kEventLineMarker) + fields;
}

TEST(DataEventLine, ReadsTheFourFields) {
    struct Case {
        std::string fields;
        int32_t handle, id;
        std::string key;
        int16_t kind;
    };
    // Spaces around a number are ignored and $ starts a hexadecimal one, so $1F gives 1 * 16 + 15
    // = 31. Fields missing at the end of a line read as 0 or an empty key.
    const std::vector<Case> cases = {
        {"12,34,ABC,5", 12, 34, "ABC", 5},
        {"1,2,\"A,B\",1", 1, 2, "A,B", 1},  // a quoted key keeps its comma
        {"7,8,'Jo\xE3o d\"Avila',100", 7, 8, "Jo\xE3o d\"Avila", 100},
        {"x,-3,,2", 0, -3, "", 2},  // unreadable numbers are 0
        {" 5 ,$1F,K", 5, 31, "K", 0},
        {"", 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        tBlocoRegEventoDadosComp events;
        ASSERT_TRUE(events.ParseEventLine(Marked(c.fields))) << c.fields;
        ASSERT_EQ(events.Count(), 1);
        const tRegEventoDadosComp* event = events.Event(0);
        EXPECT_EQ(event->Handle, c.handle) << c.fields;
        EXPECT_EQ(event->Id, c.id) << c.fields;
        EXPECT_EQ(events.EventKey(0), c.key) << c.fields;
        EXPECT_EQ(event->Kind, c.kind) << c.fields;
        EXPECT_EQ(event->Age, 0);
    }
}

TEST(DataEventLine, LinesWithoutTheMarkerAtTheStartAreIgnored) {
    tBlocoRegEventoDadosComp events;
    // A leading space, a missing = and lower case each make the line foreign, so the match is
    // exact and tied to the first character.
    for (const std::string& line :
         {std::string(" ") + Marked("1,2,K,1"), std::string("@!&EVTDADOSCOMP*&%1,2,K,1"),
          std::string("@!&evtdadoscomp*&%=1,2,K,1"), std::string(""),
          std::string("BLOCOFILHO=1,2")}) {
        EXPECT_FALSE(events.ParseEventLine(line)) << line;
    }
    EXPECT_EQ(events.Count(), 0);
}

TEST(DataEventText, EveryMarkedLineOfAReplyBecomesAnEvent) {
    tBlocoRegEventoDadosComp events;
    // The three line ends differ on purpose: CR LF, LF alone and CR alone each close a line, and
    // the unmarked "OK" and "noise" add nothing.
    const std::string text = "OK\r\n" + Marked("1,10,A,1") + "\r\n" + Marked("2,20,B,2") + "\n" +
                             "noise\r" + Marked("3,30,\"C\",5");
    EXPECT_EQ(events.ParseEvents(text), 3);
    ASSERT_EQ(events.Count(), 3);
    EXPECT_EQ(events.EventKey(0), "A");
    EXPECT_EQ(events.EventKey(1), "B");
    EXPECT_EQ(events.Event(2)->Id, 30);
    EXPECT_EQ(events.Event(2)->Kind, 5);
    // The result counts the events of this call, so it is 0 although three came from the call
    // before.
    EXPECT_EQ(events.ParseEvents(""), 0);
}

TEST(DataEventAging, AnEventIsSeenDuringFourRefreshesThenDropped) {
    tBlocoRegEventoDadosComp events;
    events.ParseEventLine(Marked("1,1,OLD,1"));
    std::vector<int32_t> counts;
    for (int pass = 0; pass < 6; ++pass) {
        events.AgeEvents(4, true);
        // NEW comes in after this pass has aged the block, so its first ageing is pass 2 and it
        // reaches age 4 on pass 5.
        if (pass == 1) events.ParseEventLine(Marked("2,2,NEW,1"));
        counts.push_back(events.Count());
    }
    // OLD survives passes 0-3 and goes on pass 4; NEW arrives after pass 1, goes on pass 6.
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 2, 2, 1, 1}));
    EXPECT_EQ(events.EventKey(0), "NEW");
    // Age 4 equals the limit and the event is still here, because a pass drops what was already at
    // the limit when it began; the next pass removes it.
    EXPECT_EQ(events.Event(0)->Age, 4);
    events.AgeEvents(4, true);
    EXPECT_EQ(events.Count(), 0);
}

TEST(DataEventAging, WithoutIncrementOnlyOldEventsGo) {
    tBlocoRegEventoDadosComp events;
    events.ParseEvents(Marked("1,1,A,1") + "\n" + Marked("2,2,B,1") + "\n" + Marked("3,3,C,1"));
    // An age equal to the limit is enough to be dropped, even when nothing is incremented.
    events.Event(1)->Age = 3;
    for (int pass = 0; pass < 10; ++pass)
        events.AgeEvents(3, false);
    ASSERT_EQ(events.Count(), 2);
    EXPECT_EQ(events.EventKey(0), "A");
    EXPECT_EQ(events.EventKey(1), "C");
    EXPECT_EQ(events.Event(0)->Age, 0);
}

TEST(DataEventCopy, ReceivedEventsOwnTheirKeysAndStartYoung) {
    tBlocoRegEventoDadosComp target;
    {
        auto source = std::make_unique<tBlocoRegEventoDadosComp>();
        source->ParseEventLine(Marked("4,40,KEY,100"));
        // An age other than 0 in the source shows that CopyTo restarts the age instead of carrying
        // it over.
        source->Event(0)->Age = 3;
        source->CopyTo(target);
    }  // the source and its keys are gone
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.EventKey(0), "KEY");
    EXPECT_EQ(target.Event(0)->Handle, 4);
    EXPECT_EQ(target.Event(0)->Id, 40);
    EXPECT_EQ(target.Event(0)->Kind, 100);
    EXPECT_EQ(target.Event(0)->Age, 0);
    EXPECT_TRUE(target.Delete(0));
    // Index 0 no longer exists after the delete, and asking for its key gives an empty string.
    EXPECT_EQ(target.EventKey(0), "");
}

TEST(ChildInfo, ReadsCountAndStampFromAMarkedLine) {
    struct Case {
        std::string line;
        int32_t count;
        double stamp;
    };
    // Only the first comma outside quotes parts the two fields; a later one is the decimal mark.
    // In the case with "1,5" the quoted comma does not split, and the count keeps just the whole
    // part, 1.
    const std::vector<Case> cases = {
        {"BLOCOFILHO=12,45306.5", 12, 45306.5},
        {"BLOCOFILHO=12,45306,5", 12, 45306.5},  // decimal comma
        {"BLOCOFILHO 3, 4.53065000000000E+0004", 3, 45306.5},
        {"BLOCOFILHO=7", 7, 0.0},
        {"BLOCOFILHO=x,y", 0, 0.0},
        {"BLOCOFILHO", 0, 0.0},
        // Either field may be quoted, as the comma-field reader allows.
        {"BLOCOFILHO=3,\"45306,25\"", 3, 45306.25},
        {"BLOCOFILHO=3,'45306.25'", 3, 45306.25},
        {"BLOCOFILHO=\"3\",\"45306,25\"", 3, 45306.25},
        {"BLOCOFILHO=\"1,5\",45306,5", 1, 45306.5},
        {"BLOCOFILHO=3,\"\"", 3, 0.0},
    };
    for (const Case& c : cases) {
        // Starting from 99 and 1.0 makes a 0 in the result prove that the field was overwritten.
        tRegDadosCompartilhados info{99, 1.0};
        EXPECT_TRUE(info.ParseChildInfo(c.line)) << c.line;
        EXPECT_EQ(info.ChildCount, c.count) << c.line;
        EXPECT_DOUBLE_EQ(info.ChildStamp, c.stamp) << c.line;
    }
}

TEST(ChildInfo, OtherLinesLeaveTheInfoAlone) {
    for (const char* line : {"blocofilho=1,2", " BLOCOFILHO=1,2", "BLOCOFILH=1,2", ""}) {
        // Values that no line here could produce show that a refused line changes neither field.
        tRegDadosCompartilhados info{99, 1.5};
        EXPECT_FALSE(info.ParseChildInfo(line)) << line;
        EXPECT_EQ(info.ChildCount, 99);
        EXPECT_EQ(info.ChildStamp, 1.5);
    }
}

}  // namespace
}  // namespace kovra

// The reading block on the workstation: keys, pending marks, the counts of
// both reading modes and the viewers of a message.

#include <gtest/gtest.h>

#include <vector>

#include "dataclient/record_header.h"
#include "dataclient/tcd.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"
#include "messaging/kovra_usuarios.h"
#include "messaging/kovra_visualizacao_mensagens.h"

namespace kovra {
namespace {

class ReadingBlockTest : public testing::Test {
  protected:
    TCD client;
    tBlocoRegKovraVisualizacaoMensagens readings{&client};
};

// The key is the number padded to ten digits, then "USR", then the user's key, which begins with
// USR itself. The padding makes text order agree with number order: without it, 12 would sort
// before 3.
TEST_F(ReadingBlockTest, KeysPutTheReadingsOfOneMessageSideBySide) {
    EXPECT_EQ(tBlocoRegKovraVisualizacaoMensagens::RecordKey(12, "USRCTB00007"),
              "0000000012USRUSRCTB00007");
    EXPECT_EQ(tBlocoRegKovraVisualizacaoMensagens::RecordKey(12, "USRCTB00007")
                  .substr(tBlocoRegKovraVisualizacaoMensagens::kUserPartAt),
              "USRCTB00007");
    readings.NotePending(12, "USRCTB00007");
    readings.NotePending(3, "USRCTB00002");
    readings.NotePending(12, "USRCTB00001");
    ASSERT_EQ(readings.Count(), 3);
    EXPECT_EQ(readings.Entry(0).MessageNumber, 3);
    EXPECT_EQ(readings.Entry(1).User, "USRCTB00001");
    EXPECT_EQ(readings.Entry(2).User, "USRCTB00007");
}

// The user's key is trimmed before it is compared, so blanks around it do not make a second note.
// Find with an empty user gives the first reading of the message, here index 0, and -1 when there
// is none. A pending note has handle 0 but already carries its time.
TEST_F(ReadingBlockTest, ANoteIsTakenOncePerMessageAndUser) {
    EXPECT_TRUE(readings.NotePending(4, "USRCTB00002"));
    EXPECT_FALSE(readings.NotePending(4, "USRCTB00002"));
    EXPECT_FALSE(readings.NotePending(4, " USRCTB00002 "));
    EXPECT_TRUE(readings.NotePending(4, "USRCTB00003"));
    EXPECT_EQ(readings.Find(4, "USRCTB00003"), 1);
    EXPECT_EQ(readings.Find(4, ""), 0);
    EXPECT_EQ(readings.Find(5, ""), -1);
    EXPECT_EQ(readings.Entry(0).Handle, 0);
    EXPECT_GT(readings.Entry(0).SeenAt, 0);
}

// A user's views are matched on the whole key, so the prefix USRCTB0000 counts nothing. Seen by
// anyone counts messages, not readings: the four notes cover messages 1, 2 and 10, which makes 3.
TEST_F(ReadingBlockTest, CountsOfBothReadingModes) {
    // Two users saw message 1; one of them saw message 2 too.
    readings.NotePending(1, "USRCTB00001");
    readings.NotePending(1, "USRCTB00002");
    readings.NotePending(2, "USRCTB00001");
    readings.NotePending(10, "USRCTB00010");
    EXPECT_EQ(readings.CountUserViews("USRCTB00001"), 2);
    EXPECT_EQ(readings.CountUserViews("USRCTB00002"), 1);
    EXPECT_EQ(readings.CountUserViews("USRCTB0000"), 0);
    EXPECT_EQ(readings.CountUserViews("USRCTB00003"), 0);
    EXPECT_EQ(readings.CountSeenByAnyone(), 3);
}

// Messages 7 and 9 lie on both sides of 8 in key order, so a range one entry too wide would show
// up in the count.
TEST_F(ReadingBlockTest, ViewersOfOneMessageAndTheirText) {
    const double when = DateTimeFromParts(2025, 6, 2, 9, 5, 7);
    for (int32_t number : {7, 8, 9}) {
        readings.NotePending(number, "USRCTB00001");
        readings.NotePending(number, "USRCTB00004");
    }
    tBlocoRegKovraVisualizacaoMensagens viewers(&client);
    readings.ViewersOf(8, viewers);
    ASSERT_EQ(viewers.Count(), 2);
    EXPECT_EQ(viewers.Entry(0).MessageNumber, 8);
    EXPECT_EQ(viewers.Entry(1).MessageNumber, 8);

    tBlocoRegKovraUsuarios users(&client);
    std::vector<char> ana(tBlocoRegKovraUsuarios::kRecordSize, '\0');
    record_header::SetKey(ana.data(), "USRCTB00001");
    users.SetFromText("\"ANA PAULA\"", ana.data());
    users.AddSorted(ana.data());

    tBlocoRegKovraVisualizacaoMensagens shown(&client);
    // These records are built by hand because NotePending takes no time, and the text below needs
    // a fixed one.
    for (const char* user : {"USRCTB00001", "USRCTB00004"}) {
        std::vector<char> record(tBlocoRegKovraVisualizacaoMensagens::kRecordSize, '\0');
        record_header::SetKey(record.data(),
                              tBlocoRegKovraVisualizacaoMensagens::RecordKey(8, user));
        shown.SetFromText(std::string("\"8\",\"") + user + "\",\"" + RealText(when) + "\"",
                          record.data());
        shown.AddSorted(record.data());
    }
    // A user missing from the table keeps the line with an empty name, hence the two leading
    // blanks. The hour has no leading zero, and the last line ends without a break.
    EXPECT_EQ(shown.ViewersText(users),
              "ANA PAULA  (USRCTB00001)  02/06/2025  9:05:07\r\n"
              "  (USRCTB00004)  02/06/2025  9:05:07");
}

}  // namespace
}  // namespace kovra

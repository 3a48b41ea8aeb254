/*
 * Checks the rules that accept or refuse a message and the values its display is built from. The
 * two Check functions answer with the text for the user, and an empty answer means accepted. Most
 * tests compare a function's result with a table of inputs; two also change state outside their
 * arguments, the run-wide emoji choices and the workstation settings, and each has its own way of
 * keeping that from the other tests.
 */
#include "messaging/message_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/obj_registro.h"
#include "foundation/testing/temp_settings_folder.h"

namespace kovra {
namespace {

// Blanks and line breaks do not count as text. An emoji on either side is enough by itself, but
// only a number above 0 is one: 0 and -1 both leave the message empty.
TEST(MessageRules, TextMessageNeedsTextOrAnEmoji) {
    struct Case {
        const char* text;
        int32_t leading;
        int32_t trailing;
        bool refused;
    };
    const Case cases[] = {
        {"", 0, 0, true},  {"  \r\n ", 0, 0, true}, {"", 0, 3, false},
        {"", 1, 0, false}, {"Ok", 0, 0, false},     {" ", -1, 0, true},
    };
    for (const Case& c : cases) {
        tKovraMensagemIndividual message;
        message.Text = c.text;
        message.LeadingIcon = c.leading;
        message.TrailingIcon = c.trailing;
        EXPECT_EQ(CheckTextMessage(message), c.refused ? "Nenhum dado foi informado.\r" : "")
            << '"' << c.text << "\" " << c.leading << ' ' << c.trailing;
    }
}

TEST(MessageRules, AttachmentMessageNeedsAFile) {
    tKovraMensagemIndividual message;
    message.Text = "Segue";
    EXPECT_EQ(CheckAttachmentMessage(message), "Anexo n\xE3o informado.\r");
    message.Attachments.AddContent("a.txt", "x");
    EXPECT_EQ(CheckAttachmentMessage(message), "");
}

TEST(MessageRules, TheChooserOffersEveryEmojiButTheReservedOnes) {
    const std::vector<int32_t> offered = OfferedEmojis();
    EXPECT_EQ(offered.size(), 51u);
    // 0 is in the list because it stands for no emoji in a message, so the chooser must not offer
    // it as a picture.
    for (int32_t reserved : {203, 229, 230, 210, 0})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), reserved), 0) << reserved;
    EXPECT_EQ(offered.front(), 1);
    EXPECT_EQ(offered.back(), 228);
}

TEST(MessageRules, RunWideEmojiChoicesStartAtOneAndThree) {
    EmojiChoices fresh;
    EXPECT_EQ(fresh.Leading, 1);
    EXPECT_EQ(fresh.Trailing, 3);
    EmojiChoices::Run().Leading = 105;
    EXPECT_EQ(EmojiChoices::Run().Leading, 105);
    // Run() hands out one object shared by the whole process; without this reset a later test
    // would find 105 as the leading choice.
    EmojiChoices::Run() = EmojiChoices{};
}

// In a shared section the clock stays until anyone has seen the message, whoever wrote it.
// Elsewhere the banner depends on the viewer alone, so another user's reading does not remove it,
// and own messages get no picture.
TEST(MessageRules, StatusPicture) {
    struct Case {
        bool own, shared, seenByViewer, seenByAnyone;
        const char* picture;
    };
    const Case cases[] = {
        {false, false, false, false, "BLUE_NEWBANNER"},
        {false, false, false, true, "BLUE_NEWBANNER"},
        {false, false, true, true, ""},
        {true, false, false, false, ""},
        {true, true, false, false, "BLUE_CLOCK1"},
        {false, true, false, false, "BLUE_CLOCK1"},
        {false, true, false, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusPictureName(c.own, c.shared, c.seenByViewer, c.seenByAnyone), c.picture)
            << c.own << c.shared << c.seenByViewer << c.seenByAnyone;
}

// Each break becomes two blanks, with \r\n taken as one break, and the ends are trimmed, so the
// final break leaves nothing behind.
TEST(MessageRules, QuoteTextIsOneLine) {
    EXPECT_EQ(QuoteText(" Linha 1\r\nLinha 2\nLinha 3\rfim \r\n"),
              "Linha 1  Linha 2  Linha 3  fim");
    EXPECT_EQ(QuoteText(""), "");
}

// L is a tenth of the width but at least 38. M is six times a tenth of the rest, rounded down
// before multiplying: for 389, 389 - 38 = 351, a tenth is 35, and M is 210. At width 0 the rest is
// negative and M stops at 0.
TEST(MessageRules, Measures) {
    struct Case {
        int width, l, m;
    };
    const Case cases[] = {
        {1000, 100, 540}, {300, 38, 156}, {380, 38, 204}, {389, 38, 210}, {0, 38, 0},
    };
    for (const Case& c : cases) {
        const MessageMeasures measures = MeasuresForWidth(c.width);
        EXPECT_EQ(measures.L, c.l) << c.width;
        EXPECT_EQ(measures.M, c.m) << c.width;
    }
}

TEST(MessageRules, AttachmentLimitNamesTheLimit) {
    EXPECT_EQ(AttachmentSizeLimit(), int64_t{1024} * 1024 * 1024);
    EXPECT_EQ(AttachmentTooLargeText("C:\\a.iso", int64_t{1024} * 1024 * 1024),
              "Arquivo grande demais para anexar (limite de 1.024,0 MB) :\r\rC:\\a.iso");
}

// Zero and negative settings fall back to the 1024 MB used when nothing is stored. The setting is
// read again on each call, since one loop sees four different values. 4096 MB is 4,294,967,296
// bytes, beyond 32 bits, so the product has to be made in 64.
TEST(MessageRules, TheWorkstationSettingGivesTheAttachmentLimitInMegabytes) {
    constexpr int64_t kMegabyte = int64_t{1024} * 1024;
    TempSettingsFolder settings;
    EXPECT_EQ(StoredAttachmentSizeLimit(), 1024 * kMegabyte) << "unset";
    struct Case {
        int32_t stored;
        int64_t limit;
    };
    for (const Case& c : {Case{5, 5 * kMegabyte}, Case{4096, 4096 * kMegabyte},
                          Case{0, 1024 * kMegabyte}, Case{-3, 1024 * kMegabyte}}) {
        tObjRegistro registry;
        registry.KeyPath += "\\KOVRA";
        ASSERT_TRUE(registry.Open());
        ASSERT_TRUE(registry.WriteInteger("LIMITEANEXOMB", c.stored));
        registry.Close();
        EXPECT_EQ(StoredAttachmentSizeLimit(), c.limit) << c.stored;
    }
}

}  // namespace
}  // namespace kovra

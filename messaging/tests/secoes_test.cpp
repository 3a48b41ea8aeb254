// The three sections, their tables and files, and the unread total of the
// program's icon.

#include <gtest/gtest.h>

#include <vector>

#include "dataclient/tcd.h"
#include "messaging/kovra_caminhos.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_gerente_conversa.h"

namespace kovra {
namespace {

// Table names are built on the active one: "_ARQ" for the archive and "LOCK" at the end for each
// lock table, so the archive's lock ends in "_ARQLOCK". The archive keeps the same file name one
// folder deeper, in Arquivadas.
TEST(SectionsTest, TheThreeSectionsWithTheirTablesFilesAndArchives) {
    TCD client;
    tBlocoRegKovraConversasCtb sections(&client);
    ASSERT_EQ(sections.Count(), 3);
    const tKovraSecaoConversas& messages = *sections.Section(0);
    EXPECT_EQ(messages.Caption, "Mensagens");
    EXPECT_EQ(messages.Active->TableName(), "KOVRAMENSCTB");
    EXPECT_EQ(messages.Active->FileName, "Kovra\\Mensagens\\KovraConversas.Dat");
    EXPECT_EQ(messages.ActiveLock->TableName(), "KOVRAMENSCTBLOCK");
    EXPECT_EQ(messages.Archive->TableName(), "KOVRAMENSCTB_ARQ");
    EXPECT_EQ(messages.Archive->FileName, "Kovra\\Mensagens\\Arquivadas\\KovraConversas.Dat");
    EXPECT_EQ(messages.ArchiveLock->TableName(), "KOVRAMENSCTB_ARQLOCK");
    EXPECT_EQ(messages.Active->KeyPrefix(), "$CNV$");
    EXPECT_FALSE(messages.Shared);

    const tKovraSecaoConversas& notices = *sections.Section(1);
    // The literal is split because the "e" after \xF5 is a hex digit and would be taken into the
    // escape.
    EXPECT_EQ(notices.Caption,
              "Notifica\xE7\xF5"
              "es Recebidas");
    EXPECT_EQ(notices.Active->FileName, "Kovra\\Notificacoes\\KovraNotificacoes.Dat");
    EXPECT_EQ(notices.Active->KeyPrefix(), "$NTF$");

    const tKovraSecaoConversas& announcements = *sections.Section(2);
    EXPECT_EQ(announcements.Caption, "An\xFAncios");
    EXPECT_EQ(announcements.Active->TableName(), "KOVRAANUNCCTB");
    EXPECT_EQ(announcements.Active->KeyPrefix(), "$ANC$");
    EXPECT_TRUE(announcements.Shared);

    // The lookup compares the exact upper-case name and knows active tables only, so an archive's
    // name gives null and callers must expect that.
    EXPECT_EQ(sections.SectionByTable("KOVRANOTIFCTB"), &notices);
    EXPECT_EQ(sections.SectionByTable("kovranotifctb"), nullptr);
    EXPECT_EQ(sections.SectionByTable("KOVRAMENSCTB_ARQ"), nullptr);
}

// SetUnread replaces a section's count and returns the sum over the sections that are not shared:
// 2, then 2 + 3 = 5, then 0 + 3 = 3. The event fires on each call, even for the announcements,
// where the total stays 0.
TEST(SectionsTest, AnnouncementsNeverReachTheIconTotal) {
    TCD client;
    tBlocoRegKovraConversasCtb sections(&client);
    std::vector<int32_t> badges;
    sections.OnBadgeChanged = [&](int32_t total) { badges.push_back(total); };
    EXPECT_EQ(sections.SetUnread("KOVRAANUNCCTB", 7), 0);
    EXPECT_EQ(sections.SetUnread("KOVRAMENSCTB", 2), 2);
    EXPECT_EQ(sections.SetUnread("KOVRANOTIFCTB", 3), 5);
    EXPECT_EQ(sections.SetUnread("KOVRAMENSCTB", 0), 3);
    EXPECT_EQ(sections.SetUnread("KOVRANOTIFCTB", 0), 0);
    EXPECT_EQ(badges, (std::vector<int32_t>{0, 2, 5, 3, 0}));
    EXPECT_EQ(sections.TotalUnread(), 0);
}

// The data folder is two levels above the file. For an archived conversation that is
// Kovra\Mensagens and not Kovra, because its file lies one folder deeper.
TEST(MessagingFoldersTest, ActiveAndArchivedConversationsFindTheirFiles) {
    EXPECT_EQ(ConversationTablesFolder("Kovra\\Mensagens\\KovraConversas.Dat"), "Kovra\\Mensagens");
    EXPECT_EQ(MessagingDataFolder("Kovra\\Mensagens\\KovraConversas.Dat"), "Kovra");
    EXPECT_EQ(MessagingDataFolder("Kovra\\Mensagens\\Arquivadas\\KovraConversas.Dat"),
              "Kovra\\Mensagens");
    EXPECT_EQ(NameOfFile("Kovra\\Mensagens\\a.dat"), "a.dat");
    EXPECT_EQ(NameOfFile("a.dat"), "a.dat");
}

// The top edge must be on screen, so -1 fails although 99 of 100 are visible. More than half must
// show as well: at 449 it is 51 of 100, at 450 exactly 50, which is too little. A message of 1001
// can show at most 500, less than half, so it never counts as seen in this window.
TEST(SeenOnScreenTest, TopInsideAndMoreThanHalfVisible) {
    struct Case {
        int Top, Height, Visible;
        bool Seen;
    };
    const std::vector<Case> cases = {
        {0, 100, 500, true},   {-1, 100, 500, false},  {-50, 1000, 500, false},
        {449, 100, 500, true}, {450, 100, 500, false}, {460, 100, 500, false},
        {0, 1001, 500, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tKovraGerenteConversa::SeenOnScreen(c.Top, c.Height, c.Visible), c.Seen)
            << c.Top << " " << c.Height;
    }
}

}  // namespace
}  // namespace kovra

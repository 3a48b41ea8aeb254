/*
 * Exercises the block of messaging users, which keeps the list in memory in key order and writes
 * to the server when EnsureUser meets a new key or a changed name. What was written is judged from
 * outside the block, by a second block loaded afresh or by the table's change stamp. The later
 * tests turn to the usage indicator, a small office file whose value also decides from which
 * folder the access settings are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "masterdata/access_settings.h"
#include "messaging/kovra_indicador_utilizacao.h"
#include "messaging/kovra_usuarios.h"
#include "tests/masterdata/office_client.h"

namespace kovra {
namespace {

using testing_support::OfficeClient;

class MessagingUsersTest : public ::testing::Test {
  protected:
    // The block loads through the client, so the connection must be there first.
    void SetUp() override {
        ASSERT_TRUE(office.Connect());
        ASSERT_TRUE(users.OpenAndLoad());
    }

    // What another workstation would read now.
    std::string NameOnServer(const std::string& key) {
        // A new block has nothing in memory, so its answer shows what was stored and not what the
        // users member believes. The check inside is not a fatal one because those cannot be used
        // in a function that returns a value.
        tBlocoRegKovraUsuarios fresh(&office.client);
        EXPECT_TRUE(fresh.OpenAndLoad());
        return fresh.NameOfKey(key);
    }
    double ServerStamp() {
        // GetInfo brings the status up to date first; without it the stamp could be an old one and
        // hide a write.
        users.GetInfo();
        return users.Status.ChangeStamp;
    }

    // Declared before users, which holds a pointer to its client: members are built in this order
    // and destroyed in reverse.
    OfficeClient office{true};
    tBlocoRegKovraUsuarios users{&office.client};
};

TEST_F(MessagingUsersTest, LoadsInKeyOrderAndFindsByKey) {
    ASSERT_EQ(users.Count(), 4);
    EXPECT_EQ(users.Key(0), "USRCTB00001");
    EXPECT_EQ(users.Key(3), "USRCTB00005");
    EXPECT_EQ(users.NameOfKey(" USRCTB00004 "), "DANIEL SOUZA");
    EXPECT_EQ(users.NameOfKey("USRCTB00003"), "");
    // A key one character short finds nothing: keys match whole, not by their beginning.
    EXPECT_FALSE(users.FindKey("USRCTB0000").has_value());
}

TEST_F(MessagingUsersTest, SameNameWritesNothing) {
    const double before = ServerStamp();
    // The blanks around the name are dropped before comparing, so it equals the stored one and the
    // stamp stays as it was.
    const auto user = users.EnsureUser("USRCTB00002", " BRUNO CARVALHO ");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Name, "BRUNO CARVALHO");
    EXPECT_GT(user->Handle, 0);
    EXPECT_EQ(ServerStamp(), before);
}

TEST_F(MessagingUsersTest, NewUserIsInsertedInKeyOrder) {
    const auto user = users.EnsureUser("USRCTB00003", "CARLA MENDES");
    ASSERT_TRUE(user.has_value());
    EXPECT_GT(user->Handle, 0);
    ASSERT_EQ(users.Count(), 5);
    // The new key goes between 00002 and 00004, at index 2, and not at the end.
    EXPECT_EQ(users.Key(2), "USRCTB00003");
    EXPECT_EQ(NameOnServer("USRCTB00003"), "CARLA MENDES");
}

TEST_F(MessagingUsersTest, ChangedNameIsWrittenToTheServer) {
    // The line break inside the name becomes a single blank, in memory and on the server alike.
    const auto user = users.EnsureUser("USRCTB00004", "DANIEL SOUZA JUNIOR\r\nFILHO");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Name, "DANIEL SOUZA JUNIOR FILHO");
    EXPECT_EQ(users.NameOfKey("USRCTB00004"), "DANIEL SOUZA JUNIOR FILHO");
    EXPECT_EQ(NameOnServer("USRCTB00004"), "DANIEL SOUZA JUNIOR FILHO");
    EXPECT_EQ(users.Count(), 4);
}

// Another workstation inserted the user after this block was loaded: the
// insertion meets the existing key and the server's record is taken.
TEST_F(MessagingUsersTest, UserInsertedElsewhereIsReadInsteadOfDuplicated) {
    tBlocoRegKovraUsuarios other(&office.client);
    ASSERT_TRUE(other.OpenAndLoad());
    const auto inserted = other.EnsureUser("USRCTB00003", "CARLA MENDES");
    ASSERT_TRUE(inserted.has_value());

    // The users block was loaded in SetUp and does not know this key yet, so it tries to insert.
    // The equal handle proves that it took over the other block's record, and the count grows from
    // 4 to 5 without any message.
    const auto user = users.EnsureUser("USRCTB00003", "CARLA MENDES");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Handle, inserted->Handle);
    EXPECT_EQ(user->Name, "CARLA MENDES");
    EXPECT_EQ(users.Count(), 5);
    EXPECT_TRUE(office.messages.Entries().empty());
}

TEST_F(MessagingUsersTest, ClosedTableAnswersWithoutWriting) {
    tBlocoRegKovraUsuarios closed(&office.client);
    EXPECT_FALSE(closed.EnsureUser("USRCTB00003", "CARLA").has_value());
    EXPECT_FALSE(closed.EnsureUser("", "NINGUEM").has_value());
    // Closing keeps the loaded list: a known key is still answered, with its old name, and the new
    // name is dropped instead of written.
    users.Close();
    const auto known = users.EnsureUser("USRCTB00001", "OUTRO NOME");
    ASSERT_TRUE(known.has_value());
    EXPECT_EQ(known->Name, "ANA PAULA FERREIRA");
    EXPECT_EQ(NameOnServer("USRCTB00001"), "ANA PAULA FERREIRA");
    EXPECT_EQ(NameOnServer("USRCTB00003"), "");
}

struct IndicatorCase {
    const char* content;  // nullptr: no file
    int16_t indicator;
    bool read;
};

TEST_F(MessagingUsersTest, UsageIndicatorIsTheFirstValueOfItsKey) {
    // The key is found whatever its case and with blanks around "=", and "2,7" gives 2. An empty
    // or unreadable value, or a missing key, gives 0 and still counts as read; only a missing file
    // makes Read return false.
    const IndicatorCase cases[] = {
        {"INDUTIUSR=2,7\r\n", 2, true}, {"OUTRA=1\r\nindutiusr = 1\r\n", 1, true},
        {"INDUTIUSR=\r\n", 0, true},    {"INDUTIUSR=abc\r\n", 0, true},
        {"OUTRA=1\r\n", 0, true},       {nullptr, 0, false},
    };
    auto& indicator = tKovraIndicadorUtilizacaoUsuarios::Instance();
    EXPECT_TRUE(indicator.Read(&office.client));  // the demo office's own file
    EXPECT_EQ(indicator.Indicator, 0);
    for (const IndicatorCase& c : cases) {
        // Set to a value that no case expects, so a result of 0 proves that Read stored it rather
        // than left it alone.
        indicator.Indicator = 9;
        if (c.content != nullptr) {
            office.WriteOfficeFile("Kovra/KovraIndicadorUtilizacaoUsuarios.Dat", c.content);
        } else {
            office.RemoveOfficeFile("Kovra/KovraIndicadorUtilizacaoUsuarios.Dat");
        }
        EXPECT_EQ(indicator.Read(&office.client), c.read) << (c.content ? c.content : "no file");
        EXPECT_EQ(indicator.Indicator, c.indicator) << (c.content ? c.content : "no file");
    }
    // An office without the file is normal: nothing is shown.
    EXPECT_TRUE(office.messages.Entries().empty());
}

// Indicator 2 moves the office's access settings to "MIRANO".
TEST_F(MessagingUsersTest, IndicatorChoosesWhereTheAccessSettingsAreRead) {
    office.WriteOfficeFile("Kovra/KovraIndicadorUtilizacaoUsuarios.Dat", "INDUTIUSR=2\r\n");
    // Both folders get a file with a different AD, so the mode 1 read below can only come from
    // "MIRANO".
    office.WriteOfficeFile("MIRANO/NYGSR", "AD=1\r\nAE=4,CLINICA\r\n");
    office.WriteOfficeFile("BREDAS/NYGSR", "AD=0\r\n");
    tKovraIndicadorUtilizacaoUsuarios indicator;
    tCfgAcessoEmpresas settings;
    ReadUsageAndAccessSettings(indicator, settings, &office.client);
    EXPECT_EQ(indicator.Indicator, 2);
    EXPECT_EQ(settings.AccessMode, 1);
    ASSERT_EQ(settings.Restricted.Count(), 1);
    // Nodes are counted from 1, so the single restricted company is node 1.
    EXPECT_EQ(settings.Restricted.NodeAt(1)->Code, 4);
}

}  // namespace
}  // namespace kovra

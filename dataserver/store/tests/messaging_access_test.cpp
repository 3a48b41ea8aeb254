// The messaging rules of a store that checks access, with the demo office:
// a section table shows each user only the conversations his windows would
// show (reads, positions, counts, events); new conversations only as their
// author for his companies and departments; changes and deletions by the
// author (or right 71); lock rows removed only by the session that took
// them; a conversation's message tables only for a visible conversation;
// raised events only of the kinds clients raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "dataclient/codec/text_lines.h"
#include "dataserver/store/access_gate.h"
#include "dataserver/store/tests/store_test_support.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_conversa.h"
#include "messaging/kovra_reg_conversa.h"

namespace kovra::server {
namespace {

using testing::DirectClient;
using testing::TempFolder;
namespace rq = kovra::requests;

// Logs in demo users against a service that checks access and compares what each may see and
// change. As opens a session with the section table entered, Rows reads that section as the user
// sees it, and NewConversation, Data and ConversationKey build the records the tests write.
// Denials come in two forms: a hidden thing that is read looks as if it did not exist, while a
// forbidden change is answered with an error saying "Acesso recusado". Tests that walk the demo's
// conversations first assert that both visible and hidden ones are there, so that no check passes
// on an empty set.
constexpr std::string_view kSection = "KOVRAMENSCTB";
constexpr std::string_view kSectionFile = "Kovra\\Mensagens\\KovraConversas.Dat";
constexpr std::string_view kLock = "KOVRAMENSCTBLOCK";

// One line of the section as a client gets it, with its data text already parsed into a
// conversation.
struct Row {
    int32_t Handle = 0;
    std::string Key;
    tRegKovraConversa Conversation;
};

// Turns checking on, silences the access log and names the profile whose users may change stored
// files. The other limits keep their defaults.
StoreLimits Checking() {
    StoreLimits limits;
    limits.Access.CheckAccess = true;
    limits.Access.Log = [](const std::string&) {};
    limits.Access.FileStoreProfiles = {1};  // GERÊNCIA: Ana and Elisa
    return limits;
}

class MessagingAccessTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the service starts on an empty folder and the
    // office appears under it before the first request. Every test gets its own office and may
    // change it freely.
    MessagingAccessTest() { EXPECT_EQ(CreateDemoOffice(folder_.Path()), ""); }

    // A session of the user with the section table entered (answers the entry).
    std::unique_ptr<DirectClient> As(int session, const char* number, const char* password,
                                     int* entry = nullptr) {
        // Each session gets its own address, made from its number.
        auto client = std::make_unique<DirectClient>(service_, session,
                                                     "10.2.0." + std::to_string(session), true);
        // Login must come before the table is entered, because what the entry shows depends on the
        // user. A successful login answers with an empty message.
        auto login = client->Send(rq::KovraLogin(number, password));
        EXPECT_TRUE(login.Message.empty()) << login.Message;
        auto entered =
            client->Block(rq::BCUserEnter(kSection, kSectionFile, true, 0, true, true, false));
        EXPECT_TRUE(entered.Ok);
        // The entry number is needed later to fetch the events collected for this entry.
        if (entry != nullptr) *entry = entered.FirstValue;
        EXPECT_TRUE(client->Block(rq::BCSelChaveIndexada(kSection, true)).Ok);
        return client;
    }

    // Reads the section in one request for up to 1000 rows. The optional count is the table's
    // record count as told to this user, which must not give away hidden rows.
    std::vector<Row> Rows(DirectClient& client, int32_t* count = nullptr) {
        auto reply = client.Block(rq::BCIndexReadBlock(kSection, 0, 1000));
        EXPECT_TRUE(reply.Ok);
        if (count != nullptr) *count = reply.RecordCount;
        std::vector<Row> rows;
        for (const auto& line : ParseBlockLines(reply.Body))
            rows.push_back({line.Handle, line.Key, Parse(line.Data)});
        return rows;
    }

    // The inverse of Data: together they turn a conversation into its stored text and back.
    static tRegKovraConversa Parse(const std::string& data) {
        tRegKovraConversa conversation;
        tBlocoRegKovraConversa::FillFromText(data, conversation);
        return conversation;
    }

    static std::string Data(const tRegKovraConversa& conversation) {
        return tBlocoRegKovraConversa::DataText(conversation);
    }

    static tRegKovraConversa NewConversation(const char* author, int32_t company,
                                             int16_t department) {
        tRegKovraConversa c;
        // Everything but the author, company and department is fixed, so calling this again with
        // the same arguments gives an equal conversation and the same key. The tests rely on that
        // to name a record twice.
        c.Created = 46000.5;
        c.SubjectCode = 1000;
        c.SubjectText = "Teste";
        c.Department = department;
        c.Year = 2025;
        c.Author = author;
        c.AuthorName = "X";
        c.Company.Code = company;
        return c;
    }

    // A set, so that comparing two users' views does not depend on the order of rows.
    static std::set<int32_t> Handles(const std::vector<Row>& rows) {
        std::set<int32_t> handles;
        for (const auto& row : rows)
            handles.insert(row.Handle);
        return handles;
    }

    TempFolder folder_;
    OfficeService service_{folder_.Path(), Checking()};
};

TEST_F(MessagingAccessTest, ASectionShowsDanielOnlyTheConversationsHisWindowsShow) {
    auto ana = As(1, "1", "ana123");
    auto daniel = As(2, "4", "daniel123");
    int32_t danielCount = 0;
    // Ana's view serves as the reference list; Daniel's rows are worked out from it below.
    const auto all = Rows(*ana);
    const auto seen = Rows(*daniel, &danielCount);

    // Departments Pessoal (1) and Contábil (3), companies 1 to 4, or his own.
    std::set<int32_t> expected;
    for (const auto& row : all) {
        const auto& c = row.Conversation;
        // The stored author may be padded, hence the Trim.
        const bool his = Trim(c.Author) == "USRCTB00004";
        const bool department = c.Department == 1 || c.Department == 3;
        // His own conversations count whatever their company or department. For others both
        // conditions must hold: department 3 of company 4 is shown, department 3 of company 5 is
        // not, nor is department 2 of company 1.
        if (his || (department && c.Company.Code >= 1 && c.Company.Code <= 4))
            expected.insert(row.Handle);
    }
    // Without visible and hidden rows on both sides the comparisons below would prove nothing.
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), all.size()) << "the demo must hold conversations he may not see";
    EXPECT_EQ(Handles(seen), expected);
    EXPECT_EQ(danielCount, static_cast<int32_t>(expected.size()));

    // Position reads walk the same rows; counts and key reads agree.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Positions count visible rows only. If hidden ones kept their place, a gap would tell him
        // that something is there.
        auto one = daniel->Block(rq::BCIndexRead(kSection, static_cast<int>(i)));
        EXPECT_TRUE(one.Ok);
        EXPECT_EQ(one.FirstValue, seen[i].Handle) << i;
    }
    // One past his last visible row there is nothing, although the table holds more.
    EXPECT_FALSE(daniel->Block(rq::BCIndexRead(kSection, static_cast<int>(seen.size()))).Ok);
    // Every conversation key here starts with this prefix, so the prefix count must equal the
    // number of visible rows.
    EXPECT_EQ(daniel->Block(rq::BCKeyCount(kSection, "$CNV$", true)).SecondValue,
              static_cast<int32_t>(expected.size()));
    EXPECT_EQ(daniel->Block(rq::BCGetInfo(kSection)).RecordCount,
              static_cast<int32_t>(expected.size()));

    // Another company's conversation is absent however it is asked for.
    for (const auto& row : all) {
        if (expected.contains(row.Handle)) continue;
        const auto byHandle = daniel->Block(rq::BCHandleRead(kSection, row.Handle));
        EXPECT_FALSE(byHandle.Ok);
        // The text is the ordinary one for a record that was not found, with \xE3 as the
        // single-byte ã, so the reply does not say that the row exists.
        EXPECT_EQ(byHandle.Text, "Registro n\xE3o encontrado.");
        EXPECT_FALSE(daniel->Block(rq::BCKeyRead(kSection, row.Key, false)).Ok);
    }

    // The section's file under another name is still the section.
    ASSERT_TRUE(
        daniel->Block(rq::BCUserEnter("OUTRONOME", kSectionFile, true, 0, true, true, false)).Ok);
    // For a block read FirstValue is the number of rows delivered.
    EXPECT_EQ(daniel->Block(rq::BCIndexReadBlock("OUTRONOME", 0, 1000)).FirstValue,
              static_cast<int32_t>(expected.size()));
}

TEST_F(MessagingAccessTest, ConversationsAreCreatedChangedAndDeletedOnlyByTheRules) {
    auto ana = As(1, "1", "ana123");
    auto daniel = As(2, "4", "daniel123");
    // Both the error code and the text must be there, so a request that fails for some other
    // reason does not count as refused.
    const auto refused = [&](DirectClient& client, RequestEnvelope request) {
        auto reply = client.Send(std::move(request));
        return reply.ResultCode != 0 && reply.Message.find("Acesso recusado") != std::string::npos;
    };
    struct Case {
        const char* What;
        tRegKovraConversa Conversation;
        bool Allowed;
    };
    // Each case differs from an allowed one in a single point, so a refusal can be put down to
    // that point.
    const Case inserts[] = {
        {"his company and department", NewConversation("USRCTB00004", 1, 1), true},
        {"a department without a bit", NewConversation("USRCTB00004", 2, 0), true},
        {"a company not his", NewConversation("USRCTB00004", 5, 1), false},
        {"a department not his", NewConversation("USRCTB00004", 1, 2), false},
        {"another author", NewConversation("USRCTB00001", 1, 1), false},
    };
    // T1 is company 1 in department 1; T2 is company 2 without a department, which nobody but its
    // author sees. The deletions at the end depend on this difference.
    std::vector<int32_t> own;  // T1, T2
    std::vector<std::string> ownKeys;
    for (const Case& c : inserts) {
        const std::string key = ConversationKey("$CNV$", c.Conversation);
        if (c.Allowed) ownKeys.push_back(key);
        // The key is always derived from the conversation itself, so in these cases only the
        // author, company or department can be the reason for a refusal.
        auto request = rq::BCHandleNew(kSection, 0, false, true, key, Data(c.Conversation));
        if (c.Allowed) {
            auto reply = daniel->Block(std::move(request));
            EXPECT_TRUE(reply.Ok) << c.What;
            own.push_back(reply.FirstValue);
        } else {
            EXPECT_TRUE(refused(*daniel, std::move(request))) << c.What;
        }
    }

    // Ana's conversation of company 1, Pessoal: Daniel sees it, but only Ana
    // (or someone with right 71) changes or deletes it.
    // A key that does not follow from the conversation (here: naming Ana
    // while he is the author) is refused.
    auto forged = NewConversation("USRCTB00004", 1, 1);
    // Another Created value sets it apart from T1, which was inserted above with the same
    // arguments.
    forged.Created = 46001.5;
    EXPECT_TRUE(refused(
        *daniel, rq::BCHandleNew(kSection, 0, false, true,
                                 ConversationKey("$CNV$", NewConversation("USRCTB00001", 1, 1)),
                                 Data(forged))));
    const std::string anasKey = ConversationKey("$CNV$", NewConversation("USRCTB00001", 1, 1));
    auto anas = ana->Block(rq::BCHandleNew(kSection, 0, false, true, anasKey,
                                           Data(NewConversation("USRCTB00001", 1, 1))));
    ASSERT_TRUE(anas.Ok);
    // Proves that he can read it, so the refusals that follow are about changing and not about
    // seeing.
    EXPECT_TRUE(daniel->Block(rq::BCHandleRead(kSection, anas.FirstValue)).Ok);
    // Even writing back the same content is refused, since he is not the author.
    EXPECT_TRUE(
        refused(*daniel, rq::BCHandleWrite(kSection, anas.FirstValue, 0, anasKey,
                                           Data(NewConversation("USRCTB00001", 1, 1)), true)));
    EXPECT_TRUE(refused(*daniel, rq::BCHandleDelet(kSection, anas.FirstValue, true)));
    // Fatal on purpose: own[0] and own[1] are used from here on.
    ASSERT_EQ(own.size(), 2u);
    // Nor may his own become someone else's.
    EXPECT_TRUE(
        refused(*daniel, rq::BCHandleWrite(kSection, own[0], 0, ownKeys[0],
                                           Data(NewConversation("USRCTB00001", 1, 1)), true)));
    // Nor move it to a company or department he may not post to.
    for (const auto& moved :
         {NewConversation("USRCTB00004", 5, 1), NewConversation("USRCTB00004", 1, 2)}) {
        EXPECT_TRUE(refused(*daniel,
                            rq::BCHandleWrite(kSection, own[0], 0, ownKeys[0], Data(moved), true)));
    }
    // Nor take another key (the key names the conversation's files).
    EXPECT_TRUE(
        refused(*daniel, rq::BCHandleWrite(kSection, own[0], 0, ownKeys[0] + "X",
                                           Data(NewConversation("USRCTB00004", 1, 1)), true)));
    // Only the complement changes. Author, company, department and key stay as they were, which
    // makes this the one write to T1 that passes.
    auto changed = NewConversation("USRCTB00004", 1, 1);
    changed.SubjectComplement = "alterado";
    EXPECT_TRUE(
        daniel->Block(rq::BCHandleWrite(kSection, own[0], 0, ownKeys[0], Data(changed), true)).Ok);
    // Ana archives: right 71 lets her delete Daniel's conversation that she
    // sees, not the one only its author sees.
    EXPECT_TRUE(refused(*ana, rq::BCHandleDelet(kSection, own[1], true)));
    EXPECT_TRUE(ana->Block(rq::BCHandleDelet(kSection, own[0], true)).Ok);
    // T2 had to survive Ana's attempt for its author to delete it here.
    EXPECT_TRUE(daniel->Block(rq::BCHandleDelet(kSection, own[1], true)).Ok);
}

TEST_F(MessagingAccessTest, EventsCarryOnlyVisibleConversationsAndOnlyClientKindsAreRaised) {
    int entry = 0;
    auto ana = As(1, "1", "ana123");
    // Daniel's entry must exist before Ana inserts, so that both inserts happen while his entry is
    // collecting events.
    auto daniel = As(2, "4", "daniel123", &entry);
    // Same author and department, but company 5 is not one of his and company 1 is.
    const auto fifth = NewConversation("USRCTB00001", 5, 1);
    const auto first = NewConversation("USRCTB00001", 1, 1);
    auto hidden = ana->Block(
        rq::BCHandleNew(kSection, 0, false, true, ConversationKey("$CNV$", fifth), Data(fifth)));
    auto shown = ana->Block(
        rq::BCHandleNew(kSection, 0, false, true, ConversationKey("$CNV$", first), Data(first)));
    ASSERT_TRUE(hidden.Ok && shown.Ok);
    auto events = daniel->Block(rq::BCFlushEventos(kSection, entry));
    // Two rows were inserted but only one event may reach him; a count of 2 would betray the
    // hidden one even without its key.
    EXPECT_EQ(events.FirstValue, 1);
    EXPECT_NE(events.Body.find(ConversationKey("$CNV$", first)), std::string::npos);
    EXPECT_EQ(events.Body.find(ConversationKey("$CNV$", fifth)), std::string::npos);

    struct Case {
        int32_t Handle;
        int Kind;
        bool Allowed;
    };
    // Kinds 100 and 5 pass on a visible row and kinds 1 and 3 do not. The last case shows that an
    // allowed kind does not help on a row he cannot see.
    const Case raised[] = {
        {shown.FirstValue, 100, true},   {shown.FirstValue, 5, true},
        {shown.FirstValue, 1, false},    {shown.FirstValue, 3, false},
        {hidden.FirstValue, 100, false},
    };
    for (const Case& c : raised) {
        auto reply = daniel->Send(rq::BCGeraEvento(kSection, c.Handle, 0, c.Kind, ""));
        // Either outcome counts here: the request must succeed exactly when the case allows it.
        EXPECT_EQ(reply.ResultCode == 0, c.Allowed) << c.Handle << " " << c.Kind;
    }
}

TEST_F(MessagingAccessTest, ALockRowIsRemovedOnlyByTheSessionThatTookIt) {
    auto ana = As(1, "1", "ana123");
    auto daniel = As(2, "4", "daniel123");
    // The lock table is entered with an empty file name, and both sessions share it under the same
    // name.
    for (DirectClient* client : {ana.get(), daniel.get()})
        ASSERT_TRUE(client->Block(rq::BCUserEnter(kLock, "", false, 0, false, false, false)).Ok);
    auto lock = daniel->Block(rq::BCHandleNew(kLock, 0, false, true, "$CNV$_LOCKED", ""));
    ASSERT_TRUE(lock.Ok);
    // Ana's right to delete other people's conversations does not extend to their locks.
    auto taken = ana->Send(rq::BCHandleDelet(kLock, lock.FirstValue, true));
    EXPECT_NE(taken.ResultCode, 0);
    EXPECT_NE(taken.Message.find("Acesso recusado"), std::string::npos) << taken.Message;
    // The refused deletion must have left the row, or someone else could take the lock while
    // Daniel still holds it.
    EXPECT_TRUE(ana->Block(rq::BCKeyRead(kLock, "$CNV$_LOCKED", false)).Ok);
    EXPECT_TRUE(daniel->Block(rq::BCHandleDelet(kLock, lock.FirstValue, true)).Ok);
}

TEST_F(MessagingAccessTest, AConversationsTablesOpenOnlyForAVisibleConversation) {
    auto ana = As(1, "1", "ana123");
    auto daniel = As(2, "4", "daniel123");
    const auto all = Rows(*ana);
    const auto seen = Handles(Rows(*daniel));
    // Counted so that the test fails if the demo ever holds only visible or only hidden
    // conversations.
    int checkedVisible = 0, checkedHidden = 0;
    for (const auto& row : all) {
        const bool visible = seen.contains(row.Handle);
        // The message table and its HV companion follow the same rule.
        for (const std::string suffix : {"", "HV"}) {
            const std::string table = "KovraConversaID_" + row.Key + suffix;
            auto entered = daniel->Block(rq::BCUserEnter(
                table, "Kovra\\Mensagens\\" + table + ".dat", true, 0, false, true, false));
            EXPECT_EQ(entered.Ok, visible) << table;
        }
        // Nor under another name with the conversation's file, in any spelling.
        int spelling = 0;
        // Upper and lower case, forward slashes and a trailing separator must all lead to the same
        // file. The third spelling goes to the HV table.
        for (const std::string& file :
             {"Kovra\\Mensagens\\KovraConversaID_" + row.Key + ".dat",
              "KOVRA/MENSAGENS/KOVRACONVERSAID_" + row.Key + ".DAT/",
              "kovra\\mensagens\\kovraconversaid_" + row.Key + "hv.dat\\"}) {
            // Every attempt uses a new table name, for example OUTRA5_2 for the second spelling of
            // handle 5, so no earlier entry can answer for it.
            auto renamed = daniel->Block(rq::BCUserEnter(
                "OUTRA" + std::to_string(row.Handle) + "_" + std::to_string(++spelling), file, true,
                0, false, true, false));
            EXPECT_EQ(renamed.Ok, visible) << file;
        }
        (visible ? checkedVisible : checkedHidden)++;
    }
    EXPECT_GT(checkedVisible, 0);
    EXPECT_GT(checkedHidden, 0);
}

TEST_F(MessagingAccessTest, StoredFilesOnlyOfTheUsersCompaniesAndChangedOnlyByTheListedUsers) {
    using Store = tBlocoRegQdArquivosDiversosStore;
    auto daniel = As(2, "4", "daniel123");
    auto elisa = As(3, "5", "elisa123");
    // Enters a company's store table under its proper name and file and tells whether that was
    // allowed.
    const auto enter = [](DirectClient& client, int32_t company) {
        return client
            .Block(rq::BCUserEnter(Store::TableNameFor(company), Store::TableFileFor(company), true,
                                   0, true, true, true))
            .Ok;
    };
    struct Case {
        DirectClient* Client;
        int32_t Company;
        bool Reaches;
    };
    // Daniel has companies 1 to 4. Elisa reaches 1 and 5 but not 2, so neither user simply sees
    // more than the other.
    const Case cases[] = {
        {daniel.get(), 1, true}, {daniel.get(), 4, true}, {daniel.get(), 5, false},
        {elisa.get(), 5, true},  {elisa.get(), 2, false}, {elisa.get(), 1, true},
    };
    // These entries stay open: both sessions have entered company 1's table here, and the requests
    // on it below need that.
    for (const Case& c : cases)
        EXPECT_EQ(enter(*c.Client, c.Company), c.Reaches) << c.Company;
    // Another table name does not hide that the file belongs to company 5.
    EXPECT_FALSE(
        daniel
            ->Block(rq::BCUserEnter("OUTRONOME", Store::TableFileFor(5), true, 0, true, true, true))
            .Ok);

    // Both see company 1's files; only Elisa's profile may post there.
    const std::string table = Store::TableNameFor(1);
    auto posted = daniel->Send(rq::BCHandleNew(table, 2, false, true, "K1", "\"x\""));
    EXPECT_NE(posted.ResultCode, 0);
    EXPECT_NE(posted.Message.find("Acesso recusado"), std::string::npos) << posted.Message;
    // The same request that was refused for Daniel, so only the user makes the difference.
    auto elisas = elisa->Block(rq::BCHandleNew(table, 2, false, true, "K1", "\"x\""));
    EXPECT_TRUE(elisas.Ok) << elisas.Text;
    // Reading stays open to him; only posting and deleting are kept to the listed profile.
    EXPECT_TRUE(daniel->Block(rq::BCKeyRead(table, "K1", false)).Ok);
    EXPECT_NE(daniel->Send(rq::BCHandleDelet(table, elisas.FirstValue, true)).ResultCode, 0);
    EXPECT_TRUE(elisa->Block(rq::BCHandleDelet(table, elisas.FirstValue, true)).Ok);
}

TEST_F(MessagingAccessTest, TablesAreJudgedByTheirFileWhateverTheNameOrSpelling) {
    auto daniel = As(2, "4", "daniel123");
    const auto seen = Rows(*daniel);
    // The section's file under a name of his making still shows only his rows.
    for (std::string_view file :
         {"kovra/mensagens/kovraconversas.dat/", "KOVRA\\MENSAGENS\\KOVRACONVERSAS.DAT"}) {
        // The two spellings have different lengths, so the names become SECAO35 and SECAO34 and
        // each file is entered under its own.
        const std::string name = "SECAO" + std::to_string(file.size());
        ASSERT_TRUE(daniel->Block(rq::BCUserEnter(name, file, true, 0, true, true, false)).Ok);
        EXPECT_EQ(daniel->Block(rq::BCGetInfo(name)).RecordCount, static_cast<int32_t>(seen.size()))
            << file;
    }
    // A section of his own making is no section: it is not made at all.
    DirectClient other(service_, 7, "10.2.0.7", true);
    // Session 7 has not entered the section yet, while daniel's session has through As, so here
    // the name meets a new file.
    ASSERT_TRUE(other.Send(rq::KovraLogin("4", "daniel123")).Message.empty());
    EXPECT_FALSE(
        other.Block(rq::BCUserEnter(kSection, "Outros\\secao.dat", true, 0, true, true, false)).Ok);
    // Files that are no tables are never entered as tables.
    for (const char* file :
         {"BREDAS\\NYGSR", "ARQUIVOSDIVERSOS\\0001\\1000__20250500_20250602091000000.pdf",
          "Kovra\\KovraIndicadorUtilizacaoUsuarios.Dat"}) {
        // A settings text, a PDF and a text file with a .Dat ending: neither the ending nor the
        // folder makes a file a table.
        EXPECT_FALSE(daniel->Block(rq::BCUserEnter("T", file, true, 0, true, true, false)).Ok)
            << file;
    }

    // The shared tables: read by all, written by the office; Daniel keeps
    // only his own messaging-user record.
    const std::string users = "KOVRAUSUARIOS";
    // Entering is allowed, and so is reading; the refusals that follow come from the single
    // requests, although the table goes by a name of his own.
    ASSERT_TRUE(daniel
                    ->Block(rq::BCUserEnter("MEUSUSUARIOS", "kovra/kovrausuarios/KOVRAUSUARIO.DAT",
                                            true, 0, true, true, false))
                    .Ok);
    const auto refused = [&](RequestEnvelope request) {
        auto reply = daniel->Send(std::move(request));
        return reply.ResultCode != 0 && reply.Message.find("Acesso recusado") != std::string::npos;
    };
    EXPECT_TRUE(refused(rq::BCHandleNew("MEUSUSUARIOS", 0, false, true, "USRCTB00099", "x")));
    EXPECT_TRUE(refused(rq::BCZap("MEUSUSUARIOS")));
    EXPECT_TRUE(refused(rq::BCDeleteFile("MEUSUSUARIOS", 1)));
    // The refused requests to empty and delete must not have touched the records.
    EXPECT_TRUE(daniel->Block(rq::BCGetInfo("MEUSUSUARIOS")).RecordCount > 0);
    // A visible conversation's tables are written record by record only.
    const std::string messages = "KovraConversaID_" + seen.front().Key;
    ASSERT_TRUE(daniel
                    ->Block(rq::BCUserEnter(messages, "Kovra\\Mensagens\\" + messages + ".dat",
                                            true, 0, false, true, false))
                    .Ok);
    // Being allowed to see a conversation does not extend to emptying or deleting its table as a
    // whole.
    EXPECT_TRUE(refused(rq::BCZap(messages)));
    EXPECT_TRUE(refused(rq::BCDeleteFile(messages, 1)));
    // A child link names only a conversation he sees, and only its own.
    EXPECT_TRUE(refused(rq::BCSetBlockFatherRecKey(messages, seen.back().Key + "X")));
}

// What a file command reaches: "ok" opened or exists, "absent" answered as
// an absent file, "refused" an error saying access was refused.
std::string Reach(DirectClient& client, RequestEnvelope request) {
    // Taken before the request is moved away, since the kind of reply depends on it.
    const int command = request.Command;
    auto reply = client.Send(std::move(request));
    if (reply.ResultCode != 0)
        return reply.Message.find("Acesso recusado") != std::string::npos
                   ? "refused"
                   : "error " + reply.Message;
    // These commands answer with one yes-or-no byte; the others sent here answer with a file
    // number, where 0 means absent.
    if (command == 56 || command == 55 || command == 39)
        return !reply.Data.empty() && reply.Data[0] != 0 ? "ok" : "absent";
    IndividualFileReply parsed;
    EXPECT_EQ(ParseIndividualFileReply(reply.Data, parsed), CodecError::None);
    // Closed at once, so that a file left open by one case cannot affect the next.
    if (parsed.Result > 0) client.Send(rq::AIClose(parsed.Result));
    return parsed.Result > 0 ? "ok" : "absent";
}

TEST_F(MessagingAccessTest,
       FilesOnlyOfTheUsersCompaniesAndVisibleConversationsConfigurationReadOnly) {
    auto ana = As(1, "1", "ana123");
    auto daniel = As(2, "4", "daniel123");
    auto elisa = As(3, "5", "elisa123");
    // An attachment of a conversation of company 5, which Daniel does not see.
    const std::string hiddenKey = ConversationKey("$CNV$", NewConversation("USRCTB00001", 5, 1));
    // The conversation must exist before a file can be judged as belonging to it.
    ASSERT_TRUE(ana->Block(rq::BCHandleNew(kSection, 0, false, true, hiddenKey,
                                           Data(NewConversation("USRCTB00001", 5, 1))))
                    .Ok);
    const std::string hidden =
        "Kovra\\Anexos\\KovraConversaID_" + hiddenKey + "MSG000001ANX000001.dat";
    // Ana really creates the file, so "absent" for Daniel below means hidden and not missing.
    ASSERT_EQ(Reach(*ana, rq::AICreateSingle(hidden)), "ok");
    const std::string shown =
        "Kovra\\Anexos\\KovraConversaID_$CNV$_001000_000001_20250500_USRCTB00001_"
        "20250602091500000MSG000001ANX000001.dat";
    // The key is cut out of the path: the folders and "KovraConversaID_" take 29 characters and
    // the key is 58 long.
    const bool shownVisible =
        daniel->Block(rq::BCKeyRead(kSection, shown.substr(29, 58), false)).Ok;
    ASSERT_TRUE(shownVisible) << "the demo's attachment is of a conversation Daniel sees";
    const std::string hiddenTable = "Kovra\\Mensagens\\KovraConversaID_" + hiddenKey + ".dat";
    // Entering the table as Ana makes its file, so Daniel's attempts on it below meet a file that
    // exists.
    ASSERT_TRUE(ana->Block(rq::BCUserEnter("KovraConversaID_" + hiddenKey, hiddenTable, true, 0,
                                           false, true, false))
                    .Ok);
    const std::string shownTable =
        "Kovra\\Mensagens\\KovraConversaID_" + shown.substr(29, 58) + ".dat";
    auto firstRow = ana->Block(rq::BCIndexRead(kSection, 0));
    // Exports one record to a file of its own; the reply's body is the path, which belongs to
    // Ana's session.
    auto exportedReply = ana->Block(rq::BCFileName(kSection, firstRow.FirstValue));
    ASSERT_TRUE(exportedReply.Ok) << exportedReply.Text;
    const std::string exported = exportedReply.Body;

    struct Case {
        DirectClient* Client;
        RequestEnvelope Request;
        const char* Reaches;
    };
    const std::string company1 = "ARQUIVOSDIVERSOS\\0001\\1000__20250500_20250602091000000.pdf";
    const std::string company5 = "ARQUIVOSDIVERSOS\\0005\\1004__20240000_20250328110000000.pdf";
    // Opening and asking for existence count as reading and answer "absent" when denied. Creating,
    // deleting and AIOpenSingle count as changing and answer "refused", even for a file the user
    // may read, as with BREDAS\NYGSR. Making a folder that is already there can pass, while a new
    // one in the settings folder is refused.
    const Case cases[] = {
        {daniel.get(), rq::AIOpen(company1), "ok"},
        {daniel.get(), rq::FileExists(company1), "ok"},
        {daniel.get(), rq::AIOpen(company5), "absent"},
        {daniel.get(), rq::FileExists(company5), "absent"},
        {daniel.get(), rq::AIOpen("arquivosdiversos/0005/1004__20240000_20250328110000000.pdf"),
         "absent"},
        {daniel.get(), rq::AICreateSingle("ARQUIVOSDIVERSOS\\0001\\novo.pdf"), "refused"},
        {daniel.get(), rq::FileDelete(company1), "refused"},
        {elisa.get(), rq::AICreateSingle("ARQUIVOSDIVERSOS\\0001\\novo.pdf"), "ok"},
        {elisa.get(), rq::AICreateSingle("ARQUIVOSDIVERSOS\\0002\\novo.pdf"), "refused"},
        {daniel.get(), rq::AIOpen(shown), "ok"},
        {daniel.get(), rq::AIOpen(hidden), "absent"},
        {daniel.get(), rq::FileExists(hidden), "absent"},
        {daniel.get(), rq::AICreateSingle(hidden), "refused"},
        {daniel.get(), rq::FileDelete(hidden), "refused"},
        {daniel.get(), rq::AIOpen("BREDAS\\NYGSR"), "ok"},
        {daniel.get(), rq::AIOpenSingle("BREDAS\\NYGSR"), "refused"},
        {daniel.get(), rq::AICreateSingle("BREDAS\\NYGSR"), "refused"},
        {daniel.get(), rq::FileDelete("BREDAS\\NYGSR"), "refused"},
        {daniel.get(), rq::CriaDir("BREDAS\\NOVA"), "refused"},
        {daniel.get(), rq::CriaDir("Kovra\\Anexos"), "ok"},
        {daniel.get(), rq::CriaDir("Kovra\\Mensagens\\Arquivadas"), "refused"},
        {ana.get(), rq::CriaDir("Kovra\\Mensagens\\Arquivadas"), "ok"},
        // Tables are never served as files; a visible conversation's
        // message table is read (archiving copies it), never written there.
        {daniel.get(), rq::AIOpen(hiddenTable), "absent"},
        {daniel.get(), rq::AIOpen("KOVRA/MENSAGENS/kovraconversaid_" + hiddenKey + ".DAT/"),
         "absent"},
        {daniel.get(), rq::FileDelete(hiddenTable), "refused"},
        {daniel.get(), rq::AIOpen(shownTable), "ok"},
        {daniel.get(), rq::AICreateSingle(shownTable), "refused"},
        {daniel.get(), rq::AIOpenSingle(shownTable), "refused"},
        {daniel.get(), rq::FileDelete(shownTable), "refused"},
        {daniel.get(), rq::AIOpen(std::string(kSectionFile)), "absent"},
        {daniel.get(), rq::AIOpen("kovra/mensagens/kovraconversas.dat/"), "absent"},
        {ana.get(), rq::AIOpen(std::string(kSectionFile)), "absent"},
        {daniel.get(), rq::AICreateSingle(std::string(kSectionFile)), "refused"},
        {daniel.get(), rq::FileDelete("Kovra\\Mensagens\\Arquivadas\\KovraConversas.Dat"),
         "refused"},
        {daniel.get(), rq::AIOpen("Kovra\\KovraUsuarios\\KovraUsuario.Dat"), "absent"},
        {daniel.get(), rq::FileDelete("kovra\\kovrausuarios\\kovrausuario.dat"), "refused"},
        {daniel.get(), rq::AIOpen("BREDAS\\0001\\DadudizErquivosDiversosStore.Dat"), "absent"},
        {daniel.get(), rq::AIOpen("Kovra\\KovraIndicadorUtilizacaoUsuarios.Dat"), "ok"},
        {daniel.get(), rq::AICreateSingle("kovra/KOVRAINDICADORUTILIZACAOUSUARIOS.DAT"), "refused"},
        // A record file is read only by the session that exported it.
        {ana.get(), rq::AIOpen(exported), "ok"},
        {daniel.get(), rq::AIOpen(exported), "absent"},
        {daniel.get(), rq::AICreateSingle("Kovra\\Mensagens\\Arquivadas\\x.kreg"), "refused"},
    };
    // The cases run in order on one office, so a case that creates or deletes something must not
    // upset a later one.
    for (const Case& c : cases) {
        // Reach takes its own copy of the request, so the command and path are still there for the
        // failure text.
        EXPECT_EQ(Reach(*c.Client, c.Request), c.Reaches)
            << c.Request.Command << " " << (c.Client == daniel.get() ? "Daniel " : "")
            << c.Request.Params.front().second;
    }
}

}  // namespace
}  // namespace kovra::server

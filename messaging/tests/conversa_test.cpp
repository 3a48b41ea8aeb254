// The conversation record: its key, the period shown, the sort and group
// texts of the fourteen modes with their shading, unread counts, visibility,
// and the data text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataclient/tcd.h"
#include "foundation/date_time.h"
#include "messaging/kovra_conversa.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {
namespace {

tRegKovraConversa Sample() {
    tRegKovraConversa c;
    c.SubjectCode = 12;
    c.Company.Code = 45;
    c.Year = 2024;
    c.Month = 3;
    c.Author = "USRCTB00007";
    c.Created = DateTimeFromParts(2024, 3, 15, 14, 30, 15, 123);
    return c;
}

TEST(ConversationKeyTest, FollowsTheLayoutOfSubjectCompanyPeriodAuthorAndStamp) {
    const tRegKovraConversa c = Sample();
    EXPECT_EQ(ConversationKey("$CNV$", c),
              "$CNV$_000012_000045_20240300_USRCTB00007_20240315143015123");
    EXPECT_EQ(PartialConversationKey("$CNV$", c), "$CNV$_000012_000045_20240300_");
}

TEST(ConversationKeyTest, AuthorIsCutOrPaddedWithZerosToElevenCharacters) {
    tRegKovraConversa c = Sample();
    c.Author = "USR7";
    EXPECT_NE(ConversationKey("$NTF$", c).find("_0000000USR7_"), std::string::npos);
    c.Author = "USRCTB000071234";
    EXPECT_NE(ConversationKey("$NTF$", c).find("_USRCTB00007_"), std::string::npos);
}

TEST(PeriodTextTest, ShowsThePartsThatAreGivenWithSlashesOnlyBetweenThem) {
    struct Case {
        int Year, Month, Day;
        const char* Text;
    };
    const std::vector<Case> cases = {
        {2024, 3, 0, "03/2024"}, {2024, 3, 5, "05/03/2024"}, {2024, 0, 0, "2024"},
        {0, 3, 5, "05/03"},      {2024, 0, 5, "052024"},     {0, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodText(c.Year, c.Month, c.Day), c.Text) << c.Year << c.Month << c.Day;
}

class ConversationBlockTest : public testing::Test {
  protected:
    tRegKovraConversa Add(int subject, const char* text, const char* complement, double created,
                          double lastMessage) {
        tRegKovraConversa c = Sample();
        c.SubjectCode = subject;
        c.SubjectText = text;
        c.SubjectComplement = complement;
        c.Created = created;
        c.LastMessage = lastMessage;
        c.Key = ConversationKey("$CNV$", c);
        block.AddEntry(c);
        return c;
    }
    std::vector<int> Subjects() const {
        std::vector<int> codes;
        for (int32_t i = 0; i < block.Count(); ++i)
            codes.push_back(block.Entry(i).SubjectCode);
        return codes;
    }
    std::vector<bool> Shades() const {
        std::vector<bool> shades;
        for (int32_t i = 0; i < block.Count(); ++i)
            shades.push_back(block.Entry(i).Shade);
        return shades;
    }

    TCD client;
    tBlocoRegKovraConversa block{"KOVRAMENSCTB", "$CNV$", "Kovra\\Mensagens\\KovraConversas.Dat",
                                 &client};
};

TEST_F(ConversationBlockTest, ModeOneOrdersByCreationTimeWithinADay) {
    block.SetSortMode(kSortCreated);
    Add(1, "b", "", DateTimeFromParts(2024, 3, 15, 10, 0, 0), 0);
    Add(2, "a", "", DateTimeFromParts(2024, 3, 15, 9, 5, 3), 0);
    Add(3, "c", "", DateTimeFromParts(2024, 3, 14, 23, 0, 0), 0);
    EXPECT_EQ(Subjects(), (std::vector<int>{3, 2, 1}));
}

TEST_F(ConversationBlockTest, ChangingTheModeReordersAndShadingFlipsPerGroup) {
    const double day = DateTimeFromParts(2024, 3, 15);
    Add(30, "Folha", "maio", day + 0.1, day + 0.5);
    Add(4, "balan\xE7o", "anual", day + 0.2, day + 0.4);
    Add(200, "Folha", "abril", day + 0.3, day + 0.3);
    Add(4, "Balan\xE7o", "mensal", day + 0.4, day + 0.2);

    // Default: last message, oldest first (the list shows it reversed).
    EXPECT_EQ(Subjects(), (std::vector<int>{4, 200, 4, 30}));

    block.SetSortMode(kSortSubjectCode);
    EXPECT_EQ(Subjects(), (std::vector<int>{4, 4, 30, 200}));
    block.RecomputeShade();
    EXPECT_EQ(Shades(), (std::vector<bool>{true, true, false, true}));

    // Subject text, then complement: upper-casing makes "balanço" and
    // "Balanço" one group (ç is not upper-cased, on both sides alike).
    block.SetSortMode(kSortSubjectText);
    EXPECT_EQ(block.Entry(0).SubjectComplement, "anual");
    EXPECT_EQ(block.Entry(1).SubjectComplement, "mensal");
    EXPECT_EQ(block.Entry(2).SubjectComplement, "abril");
    block.RecomputeShade();
    EXPECT_EQ(Shades(), (std::vector<bool>{true, true, false, false}));

    // The key mode has no groups: nothing is shaded.
    block.SetSortMode(kSortKey);
    block.RecomputeShade();
    EXPECT_EQ(Shades(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(ConversationBlockTest, FindingByKeyWorksWhateverTheDisplayOrder) {
    const double day = DateTimeFromParts(2024, 3, 15);
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i)
        keys.push_back(Add(1000 - i, "s", "", day + i * 0.01, day - i * 0.01).Key);
    block.SetSortMode(kSortCreated);
    for (const std::string& key : keys) {
        const int32_t at = block.FindConversation(key);
        ASSERT_GE(at, 0) << key;
        EXPECT_EQ(block.Entry(at).Key, key);
    }
    EXPECT_EQ(block.FindConversation("$CNV$_nothing"), -1);
}

TEST_F(ConversationBlockTest, UnreadNeverGoesBelowZero) {
    tRegKovraConversa c = Sample();
    c.MessageCount = 3;
    c.SeenCount = 5;
    EXPECT_EQ(c.Unread(), 0);
    c.Key = "a";
    block.AddEntry(c);
    c.Key = "b";
    c.SeenCount = 1;
    block.AddEntry(c);
    EXPECT_EQ(block.TotalUnread(), 2);
}

TEST_F(ConversationBlockTest, DataTextCarriesTheStoredFieldsOnly) {
    tRegKovraConversa c = Sample();
    c.SubjectText = "Folha \"mensal\"|";
    c.SubjectComplement = "Jos\xE9 d'\xC1vila";
    c.Department = 3;
    c.Day = 9;
    c.AuthorName = "ANA";
    c.Company = {45, "EMPRESA, LTDA", "Fantasia", "12345678000199"};
    c.MessageCount = 20;
    c.LastMessage = DateTimeFromParts(2024, 3, 16, 8, 0, 0);
    c.SeenCount = 4;

    std::vector<char> record(tBlocoRegKovraConversa::kRecordSize, '\0');
    tBlocoRegKovraConversa::ToRecord(c, record.data());
    const std::string text = block.ToText(record.data());

    std::vector<char> back(tBlocoRegKovraConversa::kRecordSize, '\0');
    block.SetFromText(text, back.data());
    const tRegKovraConversa read = tBlocoRegKovraConversa::FromRecord(back.data());
    EXPECT_EQ(read.SubjectText, "Folha mensal");
    EXPECT_EQ(read.SubjectComplement, c.SubjectComplement);
    EXPECT_EQ(read.Company, c.Company);
    EXPECT_EQ(read.Department, 3);
    EXPECT_EQ(read.Day, 9);
    EXPECT_EQ(read.MessageCount, 20);
    EXPECT_NEAR(read.Created, c.Created, 1e-9);
    EXPECT_NEAR(read.LastMessage, c.LastMessage, 1e-9);
    EXPECT_EQ(read.SeenCount, 0);
}

TEST_F(ConversationBlockTest, LongTextsAreCutToTheirWidths) {
    const std::string longText(300, 'x');
    const std::string text = "\" 4.53065000000000E+0004\",\"1\",\"" + longText + "\",\"\",\"1\"," +
                             "\"2024\",\"3\",\"0\",\"USRCTB000071234\",\"" + longText + "\"";
    std::vector<char> record(tBlocoRegKovraConversa::kRecordSize, '\0');
    block.SetFromText(text, record.data());
    const tRegKovraConversa read = tBlocoRegKovraConversa::FromRecord(record.data());
    EXPECT_EQ(read.SubjectText.size(), 128u);
    EXPECT_EQ(read.Author, "USRCTB00007");
    EXPECT_EQ(read.AuthorName.size(), 100u);
    EXPECT_DOUBLE_EQ(read.Created, 45306.5);
}

TEST(VisibilityTest, AuthorAlwaysOthersByDepartmentBitAndCompany) {
    tKovraUsuarioLogado user;
    user.User.Key = "USRCTB00002";
    user.Departments = 2 | 4;  // Fiscal and Contábil
    user.Companies.Add({1, "A", "A", ""});
    user.Companies.Add({5, "B", "B", ""});
    struct Case {
        const char* Author;
        int16_t Department;
        int32_t Company;
        bool Visible;
    };
    const std::vector<Case> cases = {
        {"USRCTB00002", 0, 99, true}, {"USRCTB00002", 4, 1, true},  {"USRCTB00001", 0, 1, false},
        {"USRCTB00001", 4, 1, false}, {"USRCTB00001", 1, 1, false}, {"USRCTB00001", 2, 1, true},
        {"USRCTB00001", 3, 5, true},  {"USRCTB00001", 2, 7, false},
    };
    for (const Case& c : cases) {
        tRegKovraConversa conversation;
        conversation.Author = c.Author;
        conversation.Department = c.Department;
        conversation.Company.Code = c.Company;
        EXPECT_EQ(VisibleToUser(conversation, user), c.Visible)
            << c.Author << " " << c.Department << " " << c.Company;
    }
    tKovraUsuarioLogado nobody;
    tRegKovraConversa anonymous;
    EXPECT_FALSE(VisibleToUser(anonymous, nobody));
}

}  // namespace
}  // namespace kovra

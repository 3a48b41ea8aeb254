/*
 * Checks how a topic's subject, period and company are accepted. Both validators return the
 * message for the user, empty when accepted, and write the outcome into a conversation record
 * passed to them. The subjects and companies they choose from are lists built in memory, and
 * today's date is passed in, so no server or clock is involved. A refusal must leave the code in
 * the record at 0, which is why each check starts from an empty record.
 */
#include "messaging/topic_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "dataclient/tcd.h"

namespace kovra {
namespace {

constexpr const char* kYear = "Ano de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
constexpr const char* kMonth = "M\xEAs de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
constexpr const char* kDay = "Dia de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";

// Subjects offered to a user: monthly, yearly, daily and without period.
class TopicRulesTest : public testing::Test {
  protected:
    // The fifth value sets the period a subject needs: 0 monthly, 1 yearly, 2 daily, 3 none. The
    // last one is the department. Code 1001 is left free for the test of an unknown subject.
    void SetUp() override {
        offered.Add({0, 1000, "", "  Folha de Pagamento ", 0, 1});
        offered.Add({0, 1002, "", "Balan\xE7o Anual", 1, 3});
        offered.Add({0, 1003, "", "Admiss\xE3o", 2, 1});
        offered.Add({0, 1004, "", "Avisos Gerais", 3, 2});
    }

    std::string Check(int32_t subject, TopicPeriod period, std::string complement = "") {
        record = {};
        return ValidateNewTopic({subject, period, std::move(complement)}, offered, today, record);
    }

    TCD client;  // never connected: the subjects live in memory
    tBlocoRegKovraAssunto offered{&client};
    DateTimeParts today{2025, 7, 14, 10, 0, 0, 0};
    tRegKovraConversa record;
};

// The stored period is compared only when no message is expected, so refused rows leave it empty.
struct PeriodCase {
    int32_t subject;
    TopicPeriod typed;
    std::string messages;
    TopicPeriod stored;
};

// Parts the subject does not use are ignored and stored as 0, even when typed. A daily subject
// takes today only when the whole date is empty; with just the year typed, the missing month is
// refused. Days are checked against the calendar: 29 February passes in 2024 and fails in 2023.
TEST_F(TopicRulesTest, PeriodsFollowTheSubjectsPeriodicity) {
    const PeriodCase cases[] = {
        {1000, {2025, 7, 0}, "", {2025, 7, 0}},
        {1000, {2025, 7, 9}, "", {2025, 7, 0}},  // the day is not shown: dropped
        {1000, {2025, 13, 0}, kMonth, {}},
        {1000, {2025, 0, 0}, kMonth, {}},
        {1000, {1899, 5, 0}, kYear, {}},
        {1002, {2024, 0, 0}, "", {2024, 0, 0}},
        {1002, {2024, 5, 3}, "", {2024, 0, 0}},
        {1003, {}, "", {2025, 7, 14}},  // daily without a date: today
        {1003, {2024, 2, 29}, "", {2024, 2, 29}},
        {1003, {2023, 2, 29}, kDay, {}},
        {1003, {2025, 4, 31}, kDay, {}},
        {1003, {2025, 0, 0}, kMonth, {}},  // only the first missing part is told
        {1004, {2025, 7, 1}, "", {0, 0, 0}},
    };
    for (const PeriodCase& c : cases) {
        EXPECT_EQ(Check(c.subject, c.typed), c.messages)
            << c.subject << " " << c.typed.Year << "-" << c.typed.Month << "-" << c.typed.Day;
        if (c.messages.empty()) {
            EXPECT_EQ((TopicPeriod{record.Year, record.Month, record.Day}), c.stored) << c.subject;
        }
    }
}

TEST_F(TopicRulesTest, TheSubjectMustBeOneOfThoseOffered) {
    EXPECT_EQ(Check(0, {2025, 7, 0}), "Assunto n\xE3o informado.\r");
    EXPECT_EQ(Check(1001, {2025, 7, 0}), "Assunto n\xE3o encontrado.\r");
    EXPECT_EQ(record.SubjectCode, 0);
}

// The complement is trimmed before it is cut to 128. Cutting first would keep the two leading
// blanks among the 128 and leave only 126 letters.
TEST_F(TopicRulesTest, AnAcceptedTopicCarriesTheSubjectAndItsDepartment) {
    ASSERT_EQ(Check(1000, {2025, 7, 0}, "  " + std::string(200, 'c') + " "), "");
    EXPECT_EQ(record.SubjectCode, 1000);
    EXPECT_EQ(record.SubjectText, "Folha de Pagamento");
    EXPECT_EQ(record.Department, 1);
    EXPECT_EQ(record.SubjectComplement, std::string(128, 'c'));
}

// Zero and negative codes count as not given, while 2 is a valid number that this user's list
// lacks. Only 9 reaches the record, with its name, display name and identifier taken from the
// list.
TEST(TopicCompanyRules, TheCompanyMustBeOneOfTheUsers) {
    tKovraUsuarioLogado user;
    user.Companies.Add({1, "ALFA LTDA", "ALFA", "11222333000181"});
    user.Companies.Add({9, "NOVE SA", "NOVE", "99888777000166"});
    const std::pair<int32_t, std::string> cases[] = {
        {0, "Empresa n\xE3o informada.\r"},
        {-3, "Empresa n\xE3o informada.\r"},
        {2, "Empresa n\xE3o encontrada.\r"},
        {9, ""},
    };
    for (const auto& [company, message] : cases) {
        tRegKovraConversa record;
        EXPECT_EQ(ValidateTopicCompany(company, user, record), message) << company;
        EXPECT_EQ(record.Company.Code, message.empty() ? company : 0) << company;
    }
    tRegKovraConversa record;
    ASSERT_EQ(ValidateTopicCompany(9, user, record), "");
    EXPECT_EQ(record.Company.Name, "NOVE SA");
    EXPECT_EQ(record.Company.DisplayName, "NOVE");
    EXPECT_EQ(record.Company.Identifier, "99888777000166");
}

}  // namespace
}  // namespace kovra

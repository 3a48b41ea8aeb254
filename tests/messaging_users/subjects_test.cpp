/*
 * Checks the subject block against an office server: loading stored subjects together with the
 * built-in ones, validating and storing a new one, and filtering by department. Each test builds
 * its blocks over one connected client, and a block must be opened before it is used. A second
 * block over the same client shows what the server really holds, not what the first block has in
 * memory. Accented letters in the expected texts are single bytes written as hex escapes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messaging/kovra_assunto.h"
#include "tests/masterdata/office_client.h"

namespace kovra {
namespace {

using testing_support::OfficeClient;

// Keeps the block's own order, so a comparison checks the order as well as the contents.
std::vector<int32_t> Codes(const tBlocoRegKovraAssunto& block) {
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < block.Count(); ++i)
        codes.push_back(block.Entry(i).Code);
    return codes;
}

class SubjectsTest : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so the tests use office.client without
    // checking the connection again.
    void SetUp() override { ASSERT_TRUE(office.Connect()); }
    OfficeClient office{true};
};

TEST_F(SubjectsTest, StoredSubjectsAndBuiltInsAfterALoad) {
    tBlocoRegKovraAssunto subjects(&office.client);
    int loadedNotices = 0;
    int countAtNotice = 0;
    subjects.OnLoaded = [&](tBlocoRegClienteBC& block) {
        ++loadedNotices;
        countAtNotice = block.Count();
    };
    ASSERT_TRUE(subjects.OpenAndLoad());
    EXPECT_EQ(loadedNotices, 1);
    EXPECT_EQ(countAtNotice, 9);  // the owner sees the built-ins too
    ASSERT_EQ(subjects.Count(), 9);
    EXPECT_EQ(subjects.SortMode(), tBlocoRegKovraAssunto::kByText);

    const auto posted = subjects.FindCode(4);
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(*posted, (tRegKovraAssunto{0, 4, "0000000004", "Arquivo Postado", 3, 0}));
    // The literal is split after \xED because a hex escape takes in every hex digit that follows,
    // and the d of "dos" is one.
    EXPECT_EQ(subjects.TextOfCode(2),
              "Trabalhador, Dados Pessoais Inclu\xED"
              "dos");
    EXPECT_EQ(Codes(subjects), (std::vector<int32_t>{1, 2, 3, 4, 1000, 1001, 1002, 1003, 1004}));
    EXPECT_EQ(subjects.TextOfCode(1002), "Balan\xE7o Anual");
    EXPECT_EQ(subjects.FindCode(1002)->Periodicity, 1);
    EXPECT_EQ(subjects.FindCode(1002)->Department, 3);
    // The highest code in the list above is 1004, so the next one offered is 1005.
    EXPECT_EQ(subjects.NextFreeCode(), 1005);

    // A reload without a change brings nothing new; the built-ins stay once.
    EXPECT_FALSE(subjects.Load(false));
    EXPECT_TRUE(subjects.Load(true));
    EXPECT_EQ(subjects.Count(), 9);
}

TEST_F(SubjectsTest, NewSubjectIsStoredWithItsCodeAsIdentifier) {
    tBlocoRegKovraAssunto subjects(&office.client);
    ASSERT_TRUE(subjects.OpenAndLoad());
    tRegKovraAssunto subject{0, 1200, "", " Folha\r\nQuinzenal ", 0, 1};
    ASSERT_EQ(ValidateSubject(subject, true, subjects), "");
    ASSERT_TRUE(subjects.Store(subject, true));
    EXPECT_GT(subject.Handle, 0);
    EXPECT_EQ(subject.Code, 1200);
    EXPECT_EQ(subjects.NextFreeCode(), 1201);

    // Handle 0 and the flag true present this as a new record, and 1200 was taken by the Store
    // above.
    tRegKovraAssunto taken{0, 1200, "", "Outra", 0, 2};
    EXPECT_EQ(ValidateSubject(taken, true, subjects), "Identificador j\xE1 utilizado.\r");

    tBlocoRegKovraAssunto elsewhere(&office.client);
    ASSERT_TRUE(elsewhere.OpenAndLoad());
    const auto stored = elsewhere.FindCode(1200);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Text, "Folha Quinzenal");
    // The record went in with an empty key; it comes back as its code padded to ten digits.
    EXPECT_EQ(stored->Key, "0000001200");
    EXPECT_EQ(elsewhere.NextFreeCode(), 1201);

    subject.Text = "Folha Quinzenal Revista";
    subject.Department = 2;
    ASSERT_EQ(ValidateSubject(subject, false, subjects), "");
    ASSERT_TRUE(subjects.Store(subject, false));
    ASSERT_TRUE(elsewhere.Load(false));
    EXPECT_EQ(elsewhere.TextOfCode(1200), "Folha Quinzenal Revista");
    EXPECT_EQ(elsewhere.FindCode(1200)->Department, 2);
}

// The server's own subject 4 wins over the built-in one.
TEST_F(SubjectsTest, StoredCodeOfABuiltInKeepsTheStoredRecord) {
    tBlocoRegKovraAssunto writer(&office.client);
    ASSERT_TRUE(writer.Open("", false, false, 0, false, nullptr, true, false));
    // This record goes to Store without ValidateSubject, so the key is filled in here.
    tRegKovraAssunto own{0, 4, tBlocoRegKovraAssunto::CodeKey(4), "Arquivo Recebido", 2, 3};
    ASSERT_TRUE(writer.Store(own, true));

    tBlocoRegKovraAssunto subjects(&office.client);
    ASSERT_TRUE(subjects.OpenAndLoad());
    EXPECT_EQ(subjects.Count(), 9);
    const auto four = subjects.FindCode(4);
    ASSERT_TRUE(four.has_value());
    EXPECT_EQ(four->Text, "Arquivo Recebido");
    // The built-in subject 4 carries handle 0 in the first test, so a positive handle shows a
    // stored record.
    EXPECT_GT(four->Handle, 0);
}

TEST(EmptySubjectsTest, OnlyBuiltInsAndTheFirstFreeCode) {
    OfficeClient office(false);
    ASSERT_TRUE(office.Connect());
    tBlocoRegKovraAssunto subjects(&office.client);
    ASSERT_TRUE(subjects.OpenAndLoad());
    EXPECT_EQ(Codes(subjects), (std::vector<int32_t>{4, 3, 2, 1}));  // by text
    // The built-in codes end at 4, yet numbering for new subjects begins at 1000.
    EXPECT_EQ(subjects.NextFreeCode(), 1000);
    tBlocoRegKovraAssunto personnel(&office.client);
    FilterByDepartments(subjects, 1, personnel);
    EXPECT_EQ(personnel.Count(), 3);
}

}  // namespace
}  // namespace kovra

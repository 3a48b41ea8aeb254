/*
 * Exercises a block of conversation subjects held in memory, from sorting and lookup to filtering
 * and the checks on an entered subject. The block keeps a sort mode that Sort applies, and the
 * order it leaves decides which subject an index names. A lookup by code changes that mode as
 * well, so calls on the same block affect each other. The validation reads the block to find codes
 * already taken and writes the normalised key and text back into the subject it accepts.
 */
#include "messaging/kovra_assunto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataclient/tcd.h"

namespace kovra {
namespace {

// Local blocks only: nothing here is sent to a server.
class SubjectBlockTest : public ::testing::Test {
  protected:
    void Add(tBlocoRegKovraAssunto& block, int32_t code, const char* text, int16_t periodicity,
             int16_t department) {
        block.Add({0, code, tBlocoRegKovraAssunto::CodeKey(code), text, periodicity, department});
    }
    // Walks the block by position, so the result shows its present order as well as its content.
    std::vector<int32_t> Codes(const tBlocoRegKovraAssunto& block) {
        std::vector<int32_t> codes;
        for (int32_t i = 0; i < block.Count(); ++i)
            codes.push_back(block.Entry(i).Code);
        return codes;
    }

    TCD client;
    tBlocoRegKovraAssunto subjects{&client};
};

TEST_F(SubjectBlockTest, KeysOfEachSortMode) {
    Add(subjects, 1010, "folha", 0, 3);
    Add(subjects, 9, "Balan\xE7o", 1, 1);
    Add(subjects, 1200, "\xE1gua", 0, 1);
    Add(subjects, 1001, "Avisos", 3, 2);
    struct Order {
        int32_t mode;
        std::vector<int32_t> codes;
    };
    // Subjects 9 and 1200 tie in department 1, and 1010 and 1200 tie in periodicity 0. In both
    // pairs code order and text order agree, so these cases do not tell which of the two settles a
    // tie.
    const Order orders[] = {
        {tBlocoRegKovraAssunto::kByCode, {9, 1001, 1010, 1200}},
        {tBlocoRegKovraAssunto::kByText, {1001, 9, 1010, 1200}},  // ÁGUA after the ASCII letters
        {tBlocoRegKovraAssunto::kByDepartment, {9, 1200, 1001, 1010}},
        {tBlocoRegKovraAssunto::kByPeriodicity, {1010, 1200, 9, 1001}},
    };
    for (const Order& order : orders) {
        subjects.SetSortMode(order.mode);
        subjects.Sort();
        EXPECT_EQ(Codes(subjects), order.codes) << "mode " << order.mode;
    }
}

TEST_F(SubjectBlockTest, FindByCodeLeavesTheBlockOrderedByCode) {
    Add(subjects, 1010, "Folha", 0, 1);
    Add(subjects, 1002, "Avisos", 3, 2);
    // No mode was set, so this sorts by text, the mode a new block starts with.
    subjects.Sort();
    EXPECT_EQ(subjects.SortMode(), tBlocoRegKovraAssunto::kByText);
    // The lookup switches the block to code order and leaves it there. An index taken before a
    // lookup may therefore name another subject afterwards.
    ASSERT_TRUE(subjects.FindCode(1010).has_value());
    EXPECT_EQ(subjects.FindCode(1010)->Text, "Folha");
    EXPECT_EQ(subjects.SortMode(), tBlocoRegKovraAssunto::kByCode);
    EXPECT_EQ(Codes(subjects), (std::vector<int32_t>{1002, 1010}));
    EXPECT_FALSE(subjects.FindCode(1011).has_value());
    EXPECT_EQ(subjects.TextOfCode(1002), "Avisos");
    // An unknown code gives an empty text, not an error.
    EXPECT_EQ(subjects.TextOfCode(3), "");
}

TEST_F(SubjectBlockTest, NextFreeCodeIsAboveTheHighestAndNeverBelow1000) {
    EXPECT_EQ(subjects.NextFreeCode(), 1000);
    Add(subjects, 4, "Arquivo Postado", 3, 0);
    EXPECT_EQ(subjects.NextFreeCode(), 1000);
    Add(subjects, 1200, "Folha", 0, 1);
    Add(subjects, 1005, "Avisos", 3, 2);
    // The result is the highest code plus one, with 1000 as the floor. Subject 4 alone would give
    // 5 and is raised to 1000; with 1200 present the answer is 1201, and the gaps around 1005 are
    // not filled.
    EXPECT_EQ(subjects.NextFreeCode(), 1201);
    EXPECT_TRUE(tBlocoRegKovraAssunto::IsBuiltIn(999));
    EXPECT_FALSE(tBlocoRegKovraAssunto::IsBuiltIn(1000));
}

TEST_F(SubjectBlockTest, DataTextRoundTrip) {
    Add(subjects, 1003, "Admiss\xE3o, \"urgente\"", 2, 1);
    const std::string text = subjects.ToText(subjects.At(0));
    // Double quotes inside the text are dropped because they delimit the fields; the comma can
    // stay, being inside quotes. The code is not part of this form, only text, periodicity and
    // department.
    EXPECT_EQ(text, "\"Admiss\xE3o, urgente\",\"2\",\"1\"");
    tBlocoRegKovraAssunto other{&client};
    Add(other, 1, "x", 0, 0);
    other.SetFromText("\"  Folha  \",\"1\",\"3\"", other.At(0));
    EXPECT_EQ(other.Entry(0).Text, "Folha");
    EXPECT_EQ(other.Entry(0).Periodicity, 1);
    EXPECT_EQ(other.Entry(0).Department, 3);
}

TEST_F(SubjectBlockTest, FilterKeepsTheDepartmentsOfTheSet) {
    Add(subjects, 1000, "Pessoal A", 0, 1);
    Add(subjects, 1001, "Fiscal", 0, 2);
    Add(subjects, 1002, "Contabil", 1, 3);
    Add(subjects, 1003, "Administrativo", 3, 4);
    Add(subjects, 4, "Arquivo Postado", 3, 0);
    subjects.SetSortMode(tBlocoRegKovraAssunto::kByCode);
    subjects.Sort();
    tBlocoRegKovraAssunto target{&client};  // sorted by text
    // The set is a bit mask in which department n has the value 1 << (n - 1), so 1 | 4 selects
    // departments 1 and 3. The copy is sorted by the target's own mode: "Contabil" (1002) comes
    // before "Pessoal A" (1000) although the source is in code order.
    FilterByDepartments(subjects, 1 | 4, target);
    EXPECT_EQ(Codes(target), (std::vector<int32_t>{1002, 1000}));
    // Each call replaces what the target held, so 1002 and 1000 are gone after this one.
    FilterByDepartments(subjects, 2, target);
    EXPECT_EQ(Codes(target), (std::vector<int32_t>{1001}));
    // An empty set copies everything in the source's order, unsorted.
    FilterByDepartments(subjects, 0, target);
    EXPECT_EQ(Codes(target), (std::vector<int32_t>{4, 1000, 1001, 1002, 1003}));
}

// One subject as entered, with the messages expected for it joined in one string, each closed by
// \r. An empty string means the subject is accepted.
struct ValidationCase {
    const char* what;
    tRegKovraAssunto subject;
    bool isNew;
    const char* messages;
};

// The code is checked first, then the text, then the department, and a failure does not stop the
// later checks. The code itself yields one message at most: 999 is reported as reserved. For a
// change the code checks are skipped, otherwise 1200 would be refused as taken by the very subject
// being edited.
TEST_F(SubjectBlockTest, DataWindowChecksInOrder) {
    Add(subjects, 1200, "Folha", 0, 1);
    const ValidationCase cases[] = {
        {"valid new", {0, 1300, "", "Folha Mensal", 0, 1}, true, ""},
        {"code 0",
         {0, 0, "", "Folha", 0, 1},
         true,
         "Identificador n\xE3o informado ou inv\xE1lido.\r"},
        {"negative",
         {0, -5, "", "Folha", 0, 1},
         true,
         "Identificador n\xE3o informado ou inv\xE1lido.\r"},
        {"reserved",
         {0, 999, "", "Folha", 0, 1},
         true,
         "Identificadores abaixo de 1000 s\xE3o reservados.\r"},
        {"taken", {0, 1200, "", "Folha", 0, 1}, true, "Identificador j\xE1 utilizado.\r"},
        {"two characters among blanks",
         {0, 1300, "", "   ab   ", 0, 1},
         true,
         "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\r"},
        {"no department", {0, 1300, "", "Folha", 0, 0}, true, "Departamento n\xE3o informado.\r"},
        {"all at once",
         {0, 999, "", "", 0, 0},
         true,
         "Identificadores abaixo de 1000 s\xE3o reservados.\rDescri\xE7\xE3o n\xE3o informada ou "
         "inv\xE1lida.\rDepartamento n\xE3o informado.\r"},
        {"change skips the code", {7, 1200, "0000001200", "Folha", 0, 1}, false, ""},
        {"change of a short text",
         {7, 1200, "0000001200", "ab", 0, 2},
         false,
         "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\r"},
    };
    for (const ValidationCase& c : cases) {
        // Validation takes a subject it may rewrite, so it gets a copy and the table stays const.
        tRegKovraAssunto subject = c.subject;
        EXPECT_EQ(ValidateSubject(subject, c.isNew, subjects), c.messages) << c.what;
    }
}

TEST_F(SubjectBlockTest, AcceptedNewSubjectGetsItsKeyAndOneLineText) {
    // The \r\n inside the text becomes one blank and the outer blanks go. The key is the code
    // padded with zeros to ten digits.
    tRegKovraAssunto subject{0, 1300, "", "  Folha\r\nMensal ", 0, 1};
    EXPECT_EQ(ValidateSubject(subject, true, subjects), "");
    EXPECT_EQ(subject.Key, "0000001300");
    EXPECT_EQ(subject.Text, "Folha Mensal");
}

// The second argument selects the wording, false for a change and true for a deletion. An empty
// result, as for code 1000, means there is no objection.
TEST(SubjectRefusalTest, BuiltInSubjectsCannotBeChangedOrDeleted) {
    EXPECT_EQ(BuiltInSubjectRefusal(4, false),
              "Identificador Original do Sistema. N\xE3o pode ser Alterado.");
    EXPECT_EQ(BuiltInSubjectRefusal(4, true),
              "Identificador Original do Sistema. N\xE3o pode ser Exclu\xED"
              "do.");
    EXPECT_EQ(BuiltInSubjectRefusal(1000, true), "");
}

}  // namespace
}  // namespace kovra

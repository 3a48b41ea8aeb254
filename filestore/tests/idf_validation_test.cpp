// The identification dialog's checks, on a block of identifiers and a small
// set of subjects.
#include <gtest/gtest.h>

#include <map>

#include "dataclient/tcd.h"
#include "filestore/idf_validation.h"

namespace kovra {
namespace {

// Checks the texts ValidateIdentifier returns and the changes it makes to the record, then the
// refusal texts for reserved codes. The fixture holds a block with one used code, 1000, and a
// small table of subjects. A test builds a record with Edited, passes it with the block and the
// Subjects lookup to the validation, and compares the answer, where an empty text means accepted.
// The record is changed in place, so some tests read their result from it afterwards.
class IdentifierChecks : public testing::Test {
  protected:
    IdentifierChecks() {
        tRegQdArquivosDiversosIdf used;
        used.Id = 1000;
        used.Descricao = "Folha";
        identifiers.Add(used);
    }

    tRegQdArquivosDiversosIdf Edited(int32_t id, const char* caption) const {
        tRegQdArquivosDiversosIdf r;
        r.Id = id;
        r.Descricao = caption;
        r.Departamento = 1;
        r.Periodicidade = 0;
        return r;
    }

    // The lambda keeps a pointer to the fixture and reads the map when it is called, so it must
    // not outlive the test. An unknown code answers nullopt, which the validation turns into its
    // "não encontrado" message.
    SubjectFinder Subjects() const {
        return [this](int32_t code) -> std::optional<tArqDivAssunto> {
            auto found = subjects.find(code);
            if (found == subjects.end()) return std::nullopt;
            return found->second;
        };
    }

    // Must stay above identifiers, which takes its address while members are built in declaration
    // order.
    TCD client;
    tBlocoRegQdArquivosDiversosIdf identifiers{&client};
    std::map<int32_t, tArqDivAssunto> subjects{
        {1000, {"Folha de Pagamento", 1, 0}},
        {1001, {"Apura\xE7\xE3o de Impostos", 2, 0}},
        {1002, {"Balan\xE7o Anual", 3, 1}},
        {1003, {"Admiss\xE3o", 1, 2}},
    };
};

TEST_F(IdentifierChecks, CodeAndCaptionMessagesWhenIncluding) {
    struct Case {
        int32_t id;
        const char* caption;
        const char* messages;
    };
    // The codes sit on both sides of each limit: 999 is reserved, 1000 is free of that rule but
    // already in the block, 1001 passes. Captions are measured after trimming, so " ab " counts
    // two characters and fails while " abc " counts three and passes. Each message ends in \r,
    // which lets the code and caption messages follow one another in one text.
    for (const Case& c : {
             Case{0, "Guia", "Identificador n\xE3o informado ou inv\xE1lido.\r"},
             Case{-5, "Guia", "Identificador n\xE3o informado ou inv\xE1lido.\r"},
             Case{999, "Guia", "Identificadores abaixo de 1000 s\xE3o reservados.\r"},
             Case{3, "Guia", "Identificadores abaixo de 1000 s\xE3o reservados.\r"},
             Case{1000, "Guia", "Identificador j\xE1 utilizado.\r"},
             Case{1001, " ab ", "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\r"},
             Case{0, "",
                  "Identificador n\xE3o informado ou inv\xE1lido.\rDescri\xE7\xE3o n\xE3o "
                  "informada ou inv\xE1lida.\r"},
             Case{1001, " abc ", ""},
         }) {
        auto record = Edited(c.id, c.caption);
        EXPECT_EQ(ValidateIdentifier(record, true, identifiers, Subjects()), c.messages)
            << c.id << " " << c.caption;
    }
}

TEST_F(IdentifierChecks, AnAcceptedNewCodeGetsItsKeyAndTrimmedTexts) {
    auto record = Edited(1234, "  Guia Nova  ");
    record.NomeAmigavel = " Nova ";
    EXPECT_EQ(ValidateIdentifier(record, true, identifiers, Subjects()), "");
    // The key is the code padded with zeros to ten digits.
    EXPECT_EQ(record.Key, "0000001234");
    EXPECT_EQ(record.Descricao, "Guia Nova");
    EXPECT_EQ(record.NomeAmigavel, "Nova");
}

TEST_F(IdentifierChecks, AChangeDoesNotCheckTheCode) {
    // Code 1000 is already in the block and would be refused on an include; passing false accepts
    // it and leaves the key as it was.
    auto record = Edited(1000, "Folha de Pagamento");
    record.Key = "0000001000";
    EXPECT_EQ(ValidateIdentifier(record, false, identifiers, Subjects()), "");
    EXPECT_EQ(record.Key, "0000001000");
}

TEST_F(IdentifierChecks, SubjectMustExistShareTheDepartmentAndFitThePeriodicity) {
    struct Case {
        int32_t subject;
        int16_t department;
        int16_t periodicity;
        const char* messages;
    };
    // Department 0 in the record skips the department comparison. Periodicity is not a plain
    // equality test: subject 1002 has 1 and fits a record with 0, but subject 1000 has 0 and does
    // not fit a record with 1. When both comparisons fail, the department message comes first.
    for (const Case& c : {
             Case{1000, 1, 0, ""},
             Case{1000, 0, 0, ""},
             Case{1001, 1, 0,
                  "Assunto Kovra (1001) com Departamento (Fiscal) diferente do informado.\r"},
             Case{1000, 1, 1,
                  "Assunto Kovra (1000) com Periodicidade (Mensal) incompat\xEDvel ao "
                  "informado.\r"},
             Case{1002, 3, 0, ""},
             Case{1003, 1, 0,
                  "Assunto Kovra (1003) com Periodicidade (Di\xE1ria) incompat\xEDvel ao "
                  "informado.\r"},
             Case{1001, 3, 3,
                  "Assunto Kovra (1001) com Departamento (Fiscal) diferente do informado.\r"
                  "Assunto Kovra (1001) com Periodicidade (Mensal) incompat\xEDvel ao "
                  "informado.\r"},
             Case{4321, 1, 0, "Assunto Kovra n\xE3o encontrado.\r"},
         }) {
        // Code 1500 is free and the caption long enough, so just the subject can cause a message.
        auto record = Edited(1500, "Guia");
        record.AssuntoId = c.subject;
        record.Departamento = c.department;
        record.Periodicidade = c.periodicity;
        EXPECT_EQ(ValidateIdentifier(record, true, identifiers, Subjects()), c.messages)
            << c.subject << " " << c.department << " " << c.periodicity;
    }
}

TEST_F(IdentifierChecks, AFoundSubjectGivesItsText) {
    auto record = Edited(1500, "Guia");
    record.AssuntoId = 1001;
    record.Departamento = 2;
    // The old text shows that the subject's own text overwrites what the record held.
    record.AssuntoDescricao = "velho";
    ValidateIdentifier(record, true, identifiers, Subjects());
    EXPECT_EQ(record.AssuntoDescricao, "Apura\xE7\xE3o de Impostos");
}

TEST(SystemIdentifierRefusal, OnlyCodesBelow1000AreRefused) {
    EXPECT_EQ(SystemIdentifierRefusal(4, false),
              "Identificador Original do Sistema. N\xE3o pode ser Alterado.");
    // The literal is split because a hex escape takes in every hex digit after it, and the "d" of
    // "do" would become part of \xED.
    EXPECT_EQ(SystemIdentifierRefusal(999, true),
              "Identificador Original do Sistema. N\xE3o pode ser Exclu\xED"
              "do.");
    EXPECT_EQ(SystemIdentifierRefusal(1000, true), "");
}

}  // namespace
}  // namespace kovra

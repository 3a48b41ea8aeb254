// The data panel's checks on a stored file, without a server: everything but
// the duplicate check, which needs the library (see the integration tests).
#include <gtest/gtest.h>

#include <map>

#include "dataclient/tcd.h"
#include "filestore/store_validation.h"
#include "foundation/date_time.h"
#include "foundation/testing/recording_message_port.h"

namespace kovra {
namespace {

// Runs ValidateStoredFile on records put together the way the data panel does it, and checks both
// the returned messages and what the call changes in the record. A test takes a record from
// Chosen, which applies an identifier of the block, may edit it, and passes it with the result of
// Editing. The second argument tells a new posting, which is stamped and keyed, from a change,
// which keeps both. A recording message port is in use throughout, so a dialog would be noticed.
class StoredFileChecks : public testing::Test {
  protected:
    StoredFileChecks() {
        // The four identifiers cover periodicities 0 to 3, which need month and year, a full date,
        // the year alone, and no reference at all: 0 is monthly, 2 daily, 1 yearly, 3 none.
        AddIdentifier(1000, "Folha de Pagamento", 0, 1, 1000);
        AddIdentifier(1003, "Recibo de F\xE9rias", 2, 1, 0);
        AddIdentifier(1004, "Balan\xE7o Patrimonial", 1, 3, 0);
        AddIdentifier(1005, "Contrato", 3, 4, 0);
    }

    void AddIdentifier(int32_t id, const char* caption, int16_t periodicity, int16_t department,
                       int32_t subject) {
        tRegQdArquivosDiversosIdf r;
        r.Id = id;
        r.Descricao = caption;
        r.Periodicidade = periodicity;
        r.Departamento = department;
        r.AssuntoId = subject;
        r.Grupo = 0;
        identifiers.Add(r);
    }

    tRegQdArquivosDiversosStore Chosen(int32_t identifier, int year, int month, int day) {
        tRegQdArquivosDiversosStore r;
        r.RefAno = static_cast<int16_t>(year);
        r.RefMes = static_cast<uint8_t>(month);
        r.RefDia = static_cast<uint8_t>(day);
        // The reference parts are set before this call because applying an identifier clears those
        // its periodicity does not use. A code missing from the block is written directly, with a
        // caption long enough to pass, so that the validation itself meets the unknown code.
        if (auto found = identifiers.FindId(identifier)) {
            ApplyIdentifier(r, *found);
        } else {
            r.ArquivoId = identifier;
            r.Descricao = "Qualquer";
        }
        return r;
    }

    StoreEditing Editing(const tArqDivUsuarioAtual* user = nullptr) {
        // The lookup captures the fixture and reads subjectTable when called, so the result of
        // Editing is for use within the test.
        SubjectFinder subjects = [this](int32_t code) -> std::optional<tArqDivAssunto> {
            auto found = subjectTable.find(code);
            if (found == subjectTable.end()) return std::nullopt;
            return found->second;
        };
        return StoreEditing{store, identifiers, subjects, user, nullptr, nullptr};
    }

    TCD client;
    RecordingMessagePort messages;
    // Declared after messages and so destroyed before it; the port must outlive its scoped use.
    ScopedMessagePort useMessages{messages};
    tBlocoRegQdArquivosDiversosIdf identifiers{&client};
    tBlocoRegQdArquivosDiversosStore store{&client};
    std::map<int32_t, tArqDivAssunto> subjectTable{{1000, {"Folha de Pagamento", 1, 0}},
                                                   {1001, {"Impostos", 2, 0}}};
};

TEST_F(StoredFileChecks, ChoosingAnIdentifierCopiesItsDataAndClearsUnusedParts) {
    // Monthly drops day 17, yearly keeps just 2024 out of 2024/12/31, and periodicity 3 clears
    // even the year.
    auto monthly = Chosen(1000, 2025, 5, 17);
    EXPECT_EQ(monthly.ArquivoId, 1000);
    EXPECT_EQ(monthly.Descricao, "Folha de Pagamento");
    EXPECT_EQ(monthly.Departamento, 1);
    EXPECT_EQ(monthly.AssuntoId, 1000);
    EXPECT_EQ(monthly.RefDia, 0);
    auto yearly = Chosen(1004, 2024, 12, 31);
    EXPECT_EQ(yearly.RefAno, 2024);
    EXPECT_EQ(yearly.RefMes, 0);
    auto once = Chosen(1005, 2024, 12, 31);
    EXPECT_EQ(once.RefAno, 0);
}

TEST_F(StoredFileChecks, ReferenceChecksStopAtTheFirstFailingPart) {
    struct Case {
        int32_t identifier;
        int year, month, day;
        const char* messages;
    };
    // Kept in named strings that outlive the loop, because the cases hold nothing but their c_str
    // pointers.
    const std::string year = "Ano de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
    const std::string month = "M\xEAs de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
    const std::string day = "Dia de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
    // With year 1899 and month 13 just the year is reported, as the checks stop at the first bad
    // part. Days are checked against the calendar: April 31 and February 29 of 2025 fail, while
    // February 29 of 2024 passes. A daily file with year and month but no day is refused, unlike
    // one with no reference at all.
    for (const Case& c : {
             Case{1000, 1899, 13, 0, year.c_str()},
             Case{1000, 2025, 0, 0, month.c_str()},
             Case{1000, 2025, 13, 0, month.c_str()},
             Case{1003, 2025, 4, 31, day.c_str()},
             Case{1003, 2025, 2, 29, day.c_str()},
             Case{1003, 2024, 2, 29, ""},
             Case{1003, 2025, 4, 0, day.c_str()},
             Case{1004, 2024, 0, 0, ""},
             Case{1004, 0, 0, 0, year.c_str()},
             Case{1005, 0, 0, 0, ""},
             Case{0, 2025, 5, 0, "Identificador n\xE3o informado ou inv\xE1lido.\r"},
             Case{4242, 2025, 5, 0, "Identificador n\xE3o encontrado.\r"},
         }) {
        auto record = Chosen(c.identifier, c.year, c.month, c.day);
        EXPECT_EQ(ValidateStoredFile(record, true, Editing()), c.messages)
            << c.identifier << " " << c.year << "/" << c.month << "/" << c.day;
    }
}

TEST_F(StoredFileChecks, ADailyFileWithoutReferenceIsDatedToday) {
    // All three parts are zero, and that is what makes the validation fill in the current date
    // instead of refusing.
    auto record = Chosen(1003, 0, 0, 0);
    EXPECT_EQ(ValidateStoredFile(record, true, Editing()), "");
    const DateTimeParts today = PartsOfDateTime(NowDateTime());
    EXPECT_EQ(record.RefAno, today.Year);
    EXPECT_EQ(record.RefMes, today.Month);
    EXPECT_EQ(record.RefDia, today.Day);
}

TEST_F(StoredFileChecks, CaptionAndSubjectMessagesAreCollected) {
    auto record = Chosen(1000, 2025, 5, 0);
    // Trimmed, this is a single letter and too short. Subject 1001 belongs to department 2 while
    // the identifier gave the record department 1, so both messages are returned, caption first.
    record.Descricao = " F ";
    record.AssuntoId = 1001;
    EXPECT_EQ(ValidateStoredFile(record, true, Editing()),
              "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\r"
              "Assunto Kovra (1001) com Departamento (Fiscal) diferente do informado.\r");
    record.AssuntoId = 77;
    // Caption and subject are checked on a change too, not just on a new posting.
    EXPECT_EQ(ValidateStoredFile(record, false, Editing()),
              "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\rAssunto Kovra n\xE3o "
              "encontrado.\r");
    // The messages come back as text for the caller to show; the validation opens no dialog here.
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(StoredFileChecks, AcceptedPostingIsStampedWithTheUserAndKey) {
    const tArqDivUsuarioAtual user{5, "12345678901",
                                   "  Jos\xE9 da Silva Pereira Albuquerque e Souza Neto  "};
    auto record = Chosen(1000, 2025, 5, 0);
    record.ReferenciaAux = " filial ";
    record.DescricaoAux = "  aux  ";
    record.Observacoes = "  linha \r\n  ";
    const double before = NowDateTime();
    EXPECT_EQ(ValidateStoredFile(record, true, Editing(&user)), "");
    // Date values count days, so 1.0 / 86400 allows one second of difference.
    EXPECT_GE(record.DataPostagem, before - 1.0 / 86400);
    EXPECT_EQ(record.UsuarioId, 5);
    // The name is trimmed first and then cut to 40 characters, which ends it at "Souz".
    EXPECT_EQ(record.UsuarioNome, "Jos\xE9 da Silva Pereira Albuquerque e Souz");
    // The key contains the posting stamp, so it can match only if it was built after the stamp was
    // set.
    EXPECT_EQ(record.Key, RecordKey(record, true));
    EXPECT_TRUE(record.Key.starts_with("1000_FILIAL_20250500_"));
    EXPECT_EQ(record.AssuntoDescricao, "Folha de Pagamento");
    EXPECT_EQ(record.DescricaoAux, "aux");
    // Observations lose just the spaces at their end; the indent and the line break are kept.
    EXPECT_EQ(record.Observacoes, "  linha \r\n");
}

TEST_F(StoredFileChecks, WithoutAUserThePosterStaysEmpty) {
    // A null user does not block the posting; the poster's code stays 0 and the name empty.
    auto record = Chosen(1000, 2025, 5, 0);
    EXPECT_EQ(ValidateStoredFile(record, true, Editing()), "");
    EXPECT_EQ(record.UsuarioId, 0);
    EXPECT_EQ(record.UsuarioNome, "");
}

TEST_F(StoredFileChecks, AChangeKeepsTheStampKeyAndHiddenParts) {
    auto record = Chosen(1000, 2025, 5, 0);
    record.DataPostagem = DateTimeFromParts(2025, 6, 2, 9, 10);
    // Built after DataPostagem is set, since the stamp is part of the key.
    record.Key = RecordKey(record, true);
    record.UsuarioId = 3;
    const auto before = record;
    // An edited auxiliary caption must leave key, stamp and original poster as they were, even
    // though no user is passed.
    record.DescricaoAux = "nova";
    EXPECT_EQ(ValidateStoredFile(record, false, Editing()), "");
    EXPECT_EQ(record.Key, before.Key);
    EXPECT_EQ(record.DataPostagem, before.DataPostagem);
    EXPECT_EQ(record.UsuarioId, 3);
}

}  // namespace
}  // namespace kovra

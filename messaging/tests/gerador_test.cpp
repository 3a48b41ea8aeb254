// The conversation generator's rules that need no data server: the template
// of a conversation, the checks and the text of a stored file's announcement,
// and the posts it refuses before asking the server anything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataclient/tcd.h"
#include "foundation/date_time.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_gerador_conversa.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {
namespace {

// Gives the tests an office user whose number 7 and key USRCTB00007 agree, working for company 45.
// The client is never connected, so a rule that needs the server would show up as a refusal or a
// counted request.
class GeneratorTest : public testing::Test {
  protected:
    GeneratorTest() {
        user.User.Key = UserKey(7);
        user.User.Name = "CARLA MENDES";
        user.Number = "7";
        user.CurrentCompany = {45, "EMPRESA 45 LTDA", "FANTASIA 45", "11222333000181"};
    }

    // Declared before sections, which is built with its address, so that the client also outlives
    // the block.
    TCD client;
    tBlocoRegKovraConversasCtb sections{&client};
    tKovraUsuarioLogado user;
};

TEST_F(GeneratorTest, TheTemplateTakesThePeriodPartsItsSubjectUses) {
    struct Case {
        int16_t Periodicity;
        int16_t Year;
        uint8_t Month;
        uint8_t Day;
        const char* Period;
    };
    // Every case passes the same day 5, month 3 and year 2024, so a zero in the result is a part
    // the periodicity dropped. Periodicity 0 loses only the day, giving 20240300, while 3 loses
    // all of them.
    const std::vector<Case> cases = {
        {0, 2024, 3, 0, "20240300"},  // monthly
        {1, 2024, 0, 0, "20240000"},  // yearly
        {2, 2024, 3, 5, "20240305"},  // daily
        {3, 0, 0, 0, "00000000"},     // single
    };
    tKovraGeradorConversa generator(sections, user);
    for (const Case& c : cases) {
        const tRegKovraAssunto subject{0, 12, "", "  Guias  ", c.Periodicity, 2};
        // Read before the call to give Created a lower bound without a fixed clock.
        const double before = NowDateTime();
        const tRegKovraConversa t = generator.Template(subject, 5, 3, 2024, "  de mar\xE7o ");
        EXPECT_EQ(t.Year, c.Year);
        EXPECT_EQ(t.Month, c.Month);
        EXPECT_EQ(t.Day, c.Day);
        EXPECT_EQ(t.SubjectCode, 12);
        EXPECT_EQ(t.SubjectText, "Guias");
        EXPECT_EQ(t.SubjectComplement, "de mar\xE7o");
        EXPECT_EQ(t.Department, 2);
        EXPECT_EQ(t.Author, "USRCTB00007");
        EXPECT_EQ(t.AuthorName, "CARLA MENDES");
        EXPECT_EQ(t.Company, user.CurrentCompany);
        EXPECT_GE(t.Created, before);
        // Announcements by default.
        EXPECT_EQ(t.Key.substr(0, 29), std::string("$ANC$_000012_000045_") + c.Period + "_");
        // The part above is 6 + 7 + 7 + 9 = 29 characters: prefix, subject, company and period,
        // each with its underscore. The author's 11 characters and one underscore follow from
        // there; the rest of the key is not compared.
        EXPECT_EQ(t.Key.substr(29, 12), "USRCTB00007_");
    }
    // The third constructor argument selects the key prefix. Only that prefix is checked, so an
    // empty subject and a zero date are enough.
    tKovraGeradorConversa messages(sections, user, tBlocoRegKovraConversasCtb::kMessages);
    EXPECT_TRUE(messages.Template({}, 0, 0, 0, "").Key.starts_with("$CNV$_"));
}

TEST(StoredFilePeriodTest, TheFirstMissingPartOfTheSubjectsPeriodIsReported) {
    struct Case {
        int32_t Periodicity;
        int16_t Year;
        uint8_t Month;
        uint8_t Day;
        std::string Error;
    };
    const std::string noDay = "Dia de Refer\xEAncia n\xE3o Informado.";
    const std::string noMonth = "M\xEAs de Refer\xEAncia n\xE3o Informado.";
    const std::string noYear = "Ano de Refer\xEAncia n\xE3o Informado.";
    // With several parts missing, the day is reported before the month and the month before the
    // year: a daily subject with 0/0/0 gives noDay, a monthly one noMonth. Parts the periodicity
    // does not use are ignored, so a yearly subject with month 3 and day 5 but no year still gives
    // noYear, and periodicity 3 accepts no date at all.
    const std::vector<Case> cases = {
        {2, 0, 0, 0, noDay},      {2, 2024, 3, 0, noDay}, {2, 0, 3, 5, noYear},
        {2, 2024, 0, 5, noMonth}, {2, 2024, 3, 5, ""},    {0, 0, 0, 0, noMonth},
        {0, 2024, 0, 9, noMonth}, {0, 0, 3, 0, noYear},   {0, 2024, 3, 0, ""},
        {1, 0, 3, 5, noYear},     {1, 2024, 0, 0, ""},    {3, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        tQdArqDivStoreCampos record;
        record.RefAno = c.Year;
        record.RefMes = c.Month;
        record.RefDia = c.Day;
        EXPECT_EQ(StoredFilePeriodError(record, c.Periodicity), c.Error)
            << c.Periodicity << " " << c.Year << "/" << int(c.Month) << "/" << int(c.Day);
    }
}

// The first line joins description, complement, reference and department with "; ". Note and
// message follow, each after a blank line. Without a day the reference is 05/2025, with day 20 it
// is 20/05/2025.
TEST(StoredFileAnnouncementTest, CaptionsReferenceDepartmentNoteAndMessage) {
    tQdArqDivStoreCampos record;
    record.Descricao = "  DAS - Simples Nacional ";
    record.DescricaoAux = " Matriz ";
    record.RefAno = 2025;
    record.RefMes = 5;
    record.Departamento = 2;
    record.Observacoes = "  Vencimento em 20/06.  ";
    EXPECT_EQ(StoredFileAnnouncement(record, "Guia dispon\xEDvel."),
              "DAS - Simples Nacional; Matriz; Referencia (05/2025); Departamento (Fiscal)"
              "\r\n\r\nVencimento em 20/06.\r\n\r\nGuia dispon\xEDvel.");

    // No complement, a note that opens with a line break, a blank message.
    record.DescricaoAux = "   ";
    // The opening line break is trimmed away like a blank, while the one between the two lines
    // must survive.
    record.Observacoes = "\r\nDuas linhas\r\nde nota";
    record.RefDia = 20;
    record.Departamento = 3;
    // The expected literal is split after \xE1 because the b that follows is a hex digit and would
    // be read as part of the escape.
    EXPECT_EQ(StoredFileAnnouncement(record, "  "),
              "DAS - Simples Nacional; Referencia (20/05/2025); Departamento (Cont\xE1"
              "bil)\r\n\r\nDuas linhas\r\nde nota\r\n\r\nNovo Arquivo Postado !");

    // No note: the message follows the first line.
    record.Observacoes = "  ";
    // A date of zeros leaves the parentheses empty instead of dropping the reference, and
    // department 0 has a caption of its own.
    record.RefAno = 0;
    record.RefMes = 0;
    record.RefDia = 0;
    record.Departamento = 0;
    EXPECT_EQ(StoredFileAnnouncement(record, ""),
              "DAS - Simples Nacional; Referencia (); Departamento (N\xE3o Informado)"
              "\r\n\r\nNovo Arquivo Postado !");
}

TEST(OfficeUserNumberTest, TheNumberTypedOrTheOneInTheUserKey) {
    // A typed number is read without its blanks and zeros. When it is empty the digits come from
    // the key, but only behind the known prefix: OUTRACHAVE1 ends in a digit and still gives 0.
    const std::vector<std::tuple<std::string, std::string, int32_t>> cases = {
        {"7", "USRCTB00007", 7}, {" 00012 ", "USRCTB00012", 12},
        {"", "USRCTB00031", 31}, {"", "", 0},
        {"", "OUTRACHAVE1", 0},
    };
    for (const auto& [number, key, expected] : cases) {
        tKovraUsuarioLogado user;
        user.Number = number;
        user.User.Key = key;
        EXPECT_EQ(OfficeUserNumber(user), expected) << number << "/" << key;
    }
}

TEST_F(GeneratorTest, AStoredFileIsOnlyAnnouncedForASubjectAndALoggedInOfficeUser) {
    tRegQdArquivosDiversosStore record;
    record.AssuntoId = 1001;
    // Starts with old text so that the empty string below proves the call cleared it.
    std::string error = "old";

    tKovraGeradorConversa generator(sections, user);
    record.AssuntoId = 0;
    EXPECT_FALSE(generator.PostStoredFile(record, error));
    EXPECT_EQ(error, "");

    tKovraUsuarioLogado nobody;
    tKovraGeradorConversa withoutUser(sections, nobody);
    // Restored so that the subject is no longer a reason to refuse and the missing user has to be
    // one.
    record.AssuntoId = 1001;
    EXPECT_FALSE(withoutUser.PostStoredFile(record, error));
    EXPECT_EQ(error, "");
    // Covers both refusals, since the two generators share the client through sections.
    EXPECT_EQ(client.RequestCounter(), 0);
}

TEST_F(GeneratorTest, AServerBeforeGeneratedConversationsRefusesWithoutText) {
    // A client that never connected knows no server version.
    tKovraGeradorConversa generator(sections, user);
    std::string error = "old";
    // The template has a subject, a period and a logged-in author, which leaves the unknown server
    // version as the reason for the refusal.
    const tRegKovraConversa t = generator.Template({0, 12, "", "Guias", 0, 2}, 0, 3, 2024, "");
    EXPECT_FALSE(generator.Post(t, 1, 2, "texto", "", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(client.RequestCounter(), 0);
}

}  // namespace
}  // namespace kovra

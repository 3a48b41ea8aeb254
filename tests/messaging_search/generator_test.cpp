// The conversation generator against a real data server: it creates the
// conversation of a subject, company and period when there is none and posts
// into it when there is, in the announcements section; it refuses locked
// conversations and old servers; and it announces a stored file of the file
// store with the file's key as the message's link.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataclient/codec/commands.h"
#include "filestore/file_link.h"
#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "filestore/store_editing.h"
#include "foundation/event_pump.h"
#include "foundation/testing/counting_event_pump.h"
#include "messaging/kovra_gerador_conversa.h"
#include "tests/messaging_search/office_session.h"

namespace kovra::testing_support {
namespace {

constexpr std::string_view kAnnouncements = tBlocoRegKovraConversasCtb::kAnnouncements;
const tRegKovraAssunto kPayroll{0, 1000, "", "Folha de Pagamento", 0, 1};
const tRegKovraAssunto kNotices{0, 1004, "", "Avisos Gerais", 3, 2};

// The conversations of a section whose key begins with a partial key.
std::vector<tRegKovraConversa> WithPartialKey(const tBlocoRegKovraConversa& section,
                                              std::string_view partial) {
    std::vector<tRegKovraConversa> found;
    for (int32_t i = 0; i < section.Count(); ++i) {
        if (section.Entry(i).Key.starts_with(partial)) found.push_back(section.Entry(i));
    }
    return found;
}

std::string PartialOf(const tRegKovraConversa& c) {
    return PartialConversationKey("$ANC$", c);
}

using GeneratorTest = OfficeTest;

TEST_F(GeneratorTest, APostCreatesTheConversationOnceAndAnotherPeriodMakesAnother) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 12);
    tKovraGeradorConversa generator(ana.sections, ana.user);
    std::string error;
    const tRegKovraConversa may = generator.Template(kPayroll, 0, 5, 2025, " maio ");
    ASSERT_TRUE(generator.Post(may, 229, 8, "Primeira\r\nmensagem", "CHAVE_1", error)) << error;
    EXPECT_EQ(generator.PostedNumber(), 1);
    const tRegKovraConversa created = generator.WorkConversation();
    EXPECT_GT(created.Handle, 0);
    EXPECT_EQ(created.Key, may.Key);
    EXPECT_TRUE(created.Key.starts_with("$ANC$_001000_000012_20250500_USRCTB00001_"));

    // Same subject, company and period, another template: the same conversation.
    const tRegKovraConversa again = generator.Template(kPayroll, 9, 5, 2025, "outro");
    ASSERT_TRUE(generator.Post(again, 0, 0, "Segunda", "", error)) << error;
    EXPECT_EQ(generator.PostedNumber(), 2);
    EXPECT_EQ(generator.WorkConversation().Handle, created.Handle);
    // Another month: a second conversation.
    ASSERT_TRUE(
        generator.Post(generator.Template(kPayroll, 0, 6, 2025, ""), 0, 0, "Junho", "", error))
        << error;
    EXPECT_EQ(generator.PostedNumber(), 1);
    EXPECT_NE(generator.WorkConversation().Handle, created.Handle);

    auto section = ana.LoadSection(kAnnouncements);
    const auto mays = WithPartialKey(*section, PartialOf(may));
    ASSERT_EQ(mays.size(), 1u);
    EXPECT_EQ(mays[0].SubjectText, "Folha de Pagamento");
    EXPECT_EQ(mays[0].SubjectComplement, "maio");
    EXPECT_EQ(mays[0].Department, 1);
    EXPECT_EQ(mays[0].Company.Code, 12);
    EXPECT_EQ(mays[0].Author, "USRCTB00001");
    EXPECT_EQ(mays[0].AuthorName, "ANA PAULA FERREIRA");
    EXPECT_EQ(WithPartialKey(*section, "$ANC$_001000_000012_20250600_").size(), 1u);

    auto posted = ana.LoadMessages(kAnnouncements, created.Key);
    ASSERT_EQ(posted->Count(), 2);
    const tKovraMensagemIndividual& first = *posted->Message(0);
    EXPECT_EQ(first.Author, "USRCTB00001");
    EXPECT_EQ(first.Text, "Primeira\r\nmensagem");
    EXPECT_EQ(first.LeadingIcon, 229);
    EXPECT_EQ(first.TrailingIcon, 8);
    EXPECT_EQ(first.FileLink, "CHAVE_1");
    EXPECT_EQ(posted->Message(1)->Text, "Segunda");
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(GeneratorTest, AnExistingConversationReceivesThePostAndOpenSectionsHearOfIt) {
    // The demo's holiday notice of Ana for company 1 (a subject without period).
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 1);
    OfficeSession& bruno = Add(2, "BRUNO CARVALHO", 1);
    tKovraSecaoConversas& shown = bruno.Section(kAnnouncements);
    ASSERT_TRUE(bruno.sections.OpenSectionTable(shown, false));
    const auto before = WithPartialKey(*shown.Active, "$ANC$_001004_000001_00000000_");
    ASSERT_EQ(before.size(), 1u);

    tKovraGeradorConversa generator(ana.sections, ana.user);
    std::string error;
    ASSERT_TRUE(generator.Post(generator.Template(kNotices, 0, 0, 0, ""), 0, 0,
                               "Lembrete: feriado na quinta.", "", error))
        << error;
    EXPECT_EQ(generator.WorkConversation().Key, before[0].Key);
    EXPECT_EQ(generator.PostedNumber(), 2);
    EXPECT_EQ(ana.LoadMessages(kAnnouncements, before[0].Key)->Count(), 2);

    // Bruno's list, open all along, gets the messages event of that record.
    tBlocoRegEventoDadosComp events;
    ASSERT_GT(shown.Active->EntryNumber(), 0);
    ASSERT_TRUE(shown.Active->FetchEvents(events));
    bool heard = false;
    for (int32_t i = 0; i < events.Count(); ++i)
        heard = heard || (events.Event(i)->Kind == 5 && events.EventKey(i) == before[0].Key);
    EXPECT_TRUE(heard);

    // Ana's own sections object was not touched: its tables stay closed.
    EXPECT_EQ(ana.Section(kAnnouncements).Active->EntryNumber(), 0);
}

TEST_F(GeneratorTest, ALockedConversationRefusesThePostUntilItIsReleased) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 12);
    OfficeSession& elisa = Add(5, "ELISA RAMOS", 12);
    tKovraGeradorConversa generator(ana.sections, ana.user);
    const tRegKovraConversa templ = generator.Template(kPayroll, 0, 7, 2025, "");
    std::string error;
    ASSERT_TRUE(generator.Post(templ, 0, 0, "Primeira", "", error)) << error;
    const std::string key = generator.WorkConversation().Key;

    tBlocoRegKovraConversaLock locks(kAnnouncements, &elisa.client);
    ASSERT_TRUE(locks.OpenLocks());
    const int32_t lock = locks.Lock(key);
    ASSERT_GT(lock, 0);
    EXPECT_FALSE(generator.Post(templ, 0, 0, "Bloqueada", "", error));
    EXPECT_EQ(
        error,
        "T\xF3pico em manuten\xE7\xE3o por outro usu\xE1rio. N\xE3o pode acessado no momento.");
    EXPECT_EQ(ana.LoadMessages(kAnnouncements, key)->Count(), 1);

    ASSERT_TRUE(locks.Unlock(lock));
    EXPECT_TRUE(generator.Post(templ, 0, 0, "Liberada", "", error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(ana.LoadMessages(kAnnouncements, key)->Count(), 2);
}

// Two workstations post into the same new conversation at once: while the
// generator waits for its look-up, the other one creates the conversation
// with the very key of the generator's template.
TEST_F(GeneratorTest, ARaceForANewConversationEndsInOneConversation) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 12);
    OfficeSession& other = Add(1, "ANA PAULA FERREIRA", 12);
    tKovraGeradorConversa generator(ana.sections, ana.user);
    const tRegKovraConversa templ = generator.Template(kPayroll, 0, 8, 2025, "");

    tBlocoRegKovraConversa othersTable(std::string(kAnnouncements), "$ANC$",
                                       other.Section(kAnnouncements).Active->FileName,
                                       &other.client);
    ASSERT_TRUE(othersTable.Open("", false, true, 0, true, nullptr, true, false));
    bool created = false;
    CountingEventPump race([&](int) {
        // While the generator waits for its look-up by partial key.
        const CommandSpec* command = FindCommand(ana.client.Command());
        if (created || !ana.client.Busy() || command == nullptr || command->Name != "BCKeyRead") {
            return;
        }
        created = true;
        tRegKovraConversa same = templ;
        EXPECT_TRUE(othersTable.InsertConversation(same));
    });
    std::string error;
    {
        ScopedEventPump useRace(race);
        ASSERT_TRUE(generator.Post(templ, 0, 0, "Corrida", "", error)) << error;
    }
    ASSERT_TRUE(created);
    auto section = ana.LoadSection(kAnnouncements);
    const auto august = WithPartialKey(*section, PartialOf(templ));
    ASSERT_EQ(august.size(), 1u);
    EXPECT_EQ(generator.WorkConversation().Handle, august[0].Handle);
    EXPECT_EQ(ana.LoadMessages(kAnnouncements, august[0].Key)->Count(), 1);
}

class OldServerTest : public OfficeTest {
  protected:
    OldServerTest() : OfficeTest({.Demo = true, .ExtraSettings = {"SERVER_VERSION=20210220.00"}}) {}
};

TEST_F(OldServerTest, AServerBeforeGeneratedConversationsRefusesEveryPostWithoutText) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 12);
    ASSERT_LT(ana.client.ServerVersion(), tKovraGeradorConversa::kGenerationVersion);
    tKovraGeradorConversa generator(ana.sections, ana.user);
    std::string error = "old";
    const int32_t requests = ana.client.RequestCounter();
    EXPECT_FALSE(
        generator.Post(generator.Template(kPayroll, 0, 5, 2025, ""), 0, 0, "Nada", "", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(ana.client.RequestCounter(), requests);
    EXPECT_TRUE(WithPartialKey(*ana.LoadSection(kAnnouncements), "$ANC$_001000_000012_").empty());
}

// The file store's "Gerar Anúncio" with the generator attached, on the demo's
// DAS of company 2: the announcement links the stored file, which downloads.
TEST_F(GeneratorTest, AStoredFileIsAnnouncedWithItsKeyAsTheLink) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 2);
    tBlocoRegQdArquivosDiversosStore store(&ana.client);
    store.SetCompany(2);
    ASSERT_TRUE(store.OpenChecked(true));
    tBlocoRegQdArquivosDiversosIdf identifiers(&ana.client);
    ASSERT_TRUE(identifiers.OpenChecked(true));
    tRegQdArquivosDiversosStore das;
    for (int32_t i = 0; i < store.Count(); ++i) {
        if (store.Entry(i).ArquivoId == 1001) das = store.Entry(i);
    }
    ASSERT_EQ(das.AssuntoId, 1001);
    ASSERT_GT(das.DataAnuncio, 0);

    tKovraGeradorConversa generator(ana.sections, ana.user, kAnnouncements, nullptr, &identifiers);
    const tArqDivUsuarioAtual office{1, "", "ANA PAULA FERREIRA"};
    StoreEditing editing{store, identifiers, {}, &office, &generator, nullptr};
    messages.QueueAnswer(true);  // announced before: post again
    ASSERT_TRUE(GenerateAnnouncement(editing, das));
    ASSERT_EQ(messages.Entries().size(), 1u) << messages.Texts().back();
    EXPECT_EQ(das.UsuarioAnuncio, 1);

    const tRegKovraConversa& conversation = generator.WorkConversation();
    EXPECT_TRUE(conversation.Key.starts_with("$ANC$_001001_000002_20250500_USRCTB00001_"));
    EXPECT_EQ(conversation.Department, 2);
    EXPECT_EQ(conversation.SubjectText, "Apura\xE7\xE3o de Impostos");
    auto posted = ana.LoadMessages(kAnnouncements, conversation.Key);
    ASSERT_EQ(posted->Count(), 1);
    const tKovraMensagemIndividual& message = *posted->Message(0);
    EXPECT_EQ(message.FileLink, das.Key);
    EXPECT_EQ(message.LeadingIcon, 229);
    EXPECT_EQ(message.TrailingIcon, 8);
    EXPECT_EQ(message.Text,
              "DAS - Simples Nacional; Referencia (05/2025); Departamento (Fiscal)\r\n\r\n"
              "Vencimento em 20/06/2025.\r\n\r\nGuia DAS dispon\xEDvel na biblioteca.");

    // A reader follows the link to the stored file and its content.
    auto linked = FindLinkedFile(store, identifiers, message.FileLink);
    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(linked->Handle, das.Handle);
    std::string bytes;
    EXPECT_TRUE(store.DownloadContent(*linked, &bytes));
    EXPECT_TRUE(bytes.starts_with("%PDF"));
}

TEST_F(GeneratorTest, AStoredFileIsCheckedAgainstItsSubjectBeforeAnythingIsWritten) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 12);
    struct Case {
        int32_t Subject;
        int16_t Year;
        uint8_t Month;
        uint8_t Day;
        std::string Error;
    };
    const std::vector<Case> cases = {
        {999, 2025, 5, 1, "Identificador da Mensagem Kovra (999) n\xE3o encontrado."},
        // A daily subject wants the day first, whatever else is missing.
        {1003, 0, 0, 0, "Dia de Refer\xEAncia n\xE3o Informado."},
        {1000, 2025, 0, 0, "M\xEAs de Refer\xEAncia n\xE3o Informado."},
        {1002, 0, 5, 0, "Ano de Refer\xEAncia n\xE3o Informado."},
    };
    const int32_t before = ana.LoadSection(kAnnouncements)->Count();
    // The subjects come from the context's own table, loaded for each post,
    // and from a caller's table that is open but not loaded (read by code).
    tBlocoRegKovraAssunto open(&ana.client);
    ASSERT_TRUE(open.Open("", false, false, 0, false, nullptr, true, false));
    tKovraGeradorConversa own(ana.sections, ana.user);
    tKovraGeradorConversa given(ana.sections, ana.user, kAnnouncements, &open);
    for (tKovraGeradorConversa* generator : {&own, &given}) {
        for (const Case& c : cases) {
            tRegQdArquivosDiversosStore record;
            record.AssuntoId = c.Subject;
            record.RefAno = c.Year;
            record.RefMes = c.Month;
            record.RefDia = c.Day;
            std::string error;
            EXPECT_FALSE(generator->PostStoredFile(record, error));
            EXPECT_EQ(error, c.Error);
        }
    }
    EXPECT_EQ(open.Count(), 0);
    EXPECT_EQ(ana.LoadSection(kAnnouncements)->Count(), before);
}

TEST_F(GeneratorTest, ABuiltInSubjectAndAnIdentifierWithoutMessageStillAnnounce) {
    // The context's own tables: the built-in subject 4 ("Arquivo Postado", no
    // period) lives in no server table, and identifier 1002 has no message.
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 12);
    tKovraGeradorConversa generator(ana.sections, ana.user);
    tRegQdArquivosDiversosStore record;
    record.AssuntoId = 4;
    record.ArquivoId = 1002;
    record.Descricao = "Balancete Mensal";
    record.Departamento = 3;
    record.RefAno = 2025;
    record.RefMes = 4;
    record.Key = "1002_PROV_20250400_20250520164500000";
    std::string error;
    ASSERT_TRUE(generator.PostStoredFile(record, error)) << error;
    ASSERT_TRUE(generator.WorkSubject().has_value());
    EXPECT_EQ(generator.WorkSubject()->Text, "Arquivo Postado");
    ASSERT_NE(generator.WorkIdentifier(), nullptr);
    EXPECT_EQ(generator.WorkIdentifier()->Descricao, "Balancete Mensal");
    const tRegKovraConversa& conversation = generator.WorkConversation();
    EXPECT_TRUE(conversation.Key.starts_with("$ANC$_000004_000012_00000000_"));
    EXPECT_EQ(conversation.Department, 3);
    auto posted = ana.LoadMessages(kAnnouncements, conversation.Key);
    ASSERT_EQ(posted->Count(), 1);
    EXPECT_EQ(posted->Message(0)->Text,
              "Balancete Mensal; Referencia (04/2025); Departamento (Cont\xE1"
              "bil)\r\n\r\nNovo Arquivo Postado !");
    EXPECT_EQ(posted->Message(0)->FileLink, record.Key);
}

}  // namespace
}  // namespace kovra::testing_support

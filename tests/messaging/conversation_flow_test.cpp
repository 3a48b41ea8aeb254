// Conversations between workstations of the demo office: loading a section,
// creating a conversation, posting with attachments, the data events that
// carry it to the other workstation, and readings in both reading modes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "messaging/kovra_conversa_regras.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/testing/recording_progress_window.h"
#include "messaging/topic_rules.h"
#include "tests/messaging/workstation.h"

namespace kovra::testing_support {
namespace {

// The demo's conversation of Ana about company 1's payroll (Pessoal).
constexpr const char* kPayrollPrefix = "$CNV$_001000_000001_20250500_USRCTB00001_";

int32_t RowOf(SectionLoader& loader, std::string_view key) {
    return loader.FullList().FindConversation(key);
}

tRegKovraConversa PayrollSubject(tRegKovraConversa& c) {
    c.SubjectCode = 1000;
    c.SubjectText = "Folha de Pagamento";
    c.SubjectComplement = "Rescis\xE3o";
    c.Department = 1;
    c.Year = 2025;
    c.Month = 6;
    return c;
}

class ConversationFlowTest : public DemoOfficeTest {
  protected:
    // Opens a conversation of the messages section on a workstation.
    std::unique_ptr<tKovraGerenteConversa> OpenConversation(Workstation& w,
                                                            const tRegKovraConversa& c,
                                                            bool shared = false) {
        tKovraSecaoConversas& section = shared ? w.Announcements() : w.Messages();
        auto manager = std::make_unique<tKovraGerenteConversa>(&w.client);
        manager->SetUser(w.user);
        manager->SetConversationTable(*section.Active, *section.ActiveLock);
        manager->SetConversation(c);
        manager->SetModes(false, shared);
        return manager;
    }
};

TEST_F(ConversationFlowTest, APostReachesTheOtherWorkstationAndItsReadingCountsBack) {
    Workstation& ana = Add(kAna);
    Workstation& daniel = Add(kDaniel);
    SectionLoader& anas = ana.OpenSection(ana.Messages());
    SectionLoader& daniels = daniel.OpenSection(daniel.Messages());
    daniels.ReportUnread();
    ASSERT_EQ(daniel.sections.TotalUnread(), 1);

    // Ana opens a conversation about company 1's payroll.
    ana.SetCompany(1);
    tRegKovraConversa created;
    ASSERT_TRUE(CreateConversation(
        ana.Messages().Table(false), ana.user,
        [](tRegKovraConversa& c) {
            PayrollSubject(c);
            return true;
        },
        &created));
    EXPECT_GT(created.Handle, 0);
    EXPECT_TRUE(created.Key.starts_with("$CNV$_001000_000001_20250600_USRCTB00001_"));
    EXPECT_TRUE(daniels.Refresh());
    ASSERT_GE(RowOf(daniels, created.Key), 0);
    EXPECT_EQ(daniels.FullList().Entry(RowOf(daniels, created.Key)).SubjectComplement,
              "Rescis\xE3o");

    // Her first message, with a file and an empty one.
    auto anasView = OpenConversation(ana, created);
    ASSERT_TRUE(anasView->Open()) << messages.Texts().front();
    RecordingProgressWindow upload;
    const int32_t number = anasView->Post(
        [](tKovraMensagemIndividual& m) {
            m.Text = "Segue a rescis\xE3o.\nConfira, por favor.";
            m.LeadingIcon = 229;
            m.Attachments.AddContent("rescisao.pdf", std::string(70000, 'r'));
            m.Attachments.AddContent("vazio.txt", "");
            return true;
        },
        0, &upload);
    ASSERT_EQ(number, 1);
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
    EXPECT_EQ(upload.Titles(), std::vector<std::string>{"Carga do Arquivo para o Servidor"});
    EXPECT_EQ(upload.Lines(),
              (std::vector<std::string>{"70000 bytes : rescisao.pdf", "0 bytes : vazio.txt"}));
    // The writer saw his own message.
    EXPECT_EQ(anasView->UnreadCount(), 0);
    EXPECT_EQ(anasView->UnreadCaption(), "");

    // Daniel's list: one more message, unread.
    EXPECT_TRUE(daniels.Refresh());
    tRegKovraConversa row = daniels.FullList().Entry(RowOf(daniels, created.Key));
    EXPECT_EQ(row.MessageCount, 1);
    EXPECT_EQ(row.Unread(), 1);
    EXPECT_EQ(daniels.ReportUnread(), 2);
    EXPECT_EQ(daniel.sections.TotalUnread(), 2);
    // Ana's own list counts it as read.
    anas.Refresh();
    EXPECT_EQ(anas.FullList().Entry(RowOf(anas, created.Key)).Unread(), 0);

    // Daniel opens it: the text and both attachments arrive as sent.
    auto danielsView =
        OpenConversation(daniel, daniels.FullList().Entry(RowOf(daniels, created.Key)));
    ASSERT_TRUE(danielsView->Open());
    ASSERT_TRUE(danielsView->LoadMessages());
    ASSERT_EQ(danielsView->Messages().Count(), 1);
    tKovraMensagemIndividual& message = *danielsView->Messages().Message(0);
    EXPECT_EQ(message.Text, "Segue a rescis\xE3o.\r\nConfira, por favor.");
    EXPECT_EQ(message.Author, "USRCTB00001");
    EXPECT_EQ(message.LeadingIcon, 229);
    ASSERT_EQ(message.Attachments.Count(), 2);
    std::string error;
    std::string pdf;
    EXPECT_TRUE(message.Attachments.Download(daniel.client, 0, &pdf, nullptr, error)) << error;
    EXPECT_EQ(pdf, std::string(70000, 'r'));
    RecordingProgressWindow download;
    EXPECT_TRUE(message.Attachments.Download(daniel.client, 1, nullptr, &download, error)) << error;
    ASSERT_NE(message.Attachments.Content(1), nullptr);
    EXPECT_TRUE(message.Attachments.Content(1)->empty());
    EXPECT_EQ(download.Titles(), std::vector<std::string>{"Download"});
    EXPECT_EQ(download.Lines().back(), "Carregando 0 bytes");

    EXPECT_EQ(danielsView->UnreadCount(), 1);
    EXPECT_EQ(danielsView->UnreadCaption(), "1 Nova Mensagem");
    EXPECT_EQ(danielsView->NextUnread(), 0);
    EXPECT_EQ(danielsView->WorkstationsText(), "2 Usu\xE1rios nesse t\xF3pico");
    // He sees it on screen; the next refresh stores his reading.
    EXPECT_TRUE(danielsView->NoteSeen(number));
    EXPECT_FALSE(danielsView->NoteSeen(number));
    danielsView->Refresh();
    EXPECT_EQ(danielsView->Pending().Count(), 0);
    EXPECT_EQ(danielsView->UnreadCount(), 0);
    EXPECT_EQ(danielsView->NextUnread(), -1);
    EXPECT_FALSE(danielsView->NoteSeen(number));

    // The readings event brings his list's count down again.
    EXPECT_TRUE(daniels.Refresh());
    row = daniels.FullList().Entry(RowOf(daniels, created.Key));
    EXPECT_EQ(row.SeenCount, 1);
    EXPECT_EQ(row.Unread(), 0);
    EXPECT_EQ(daniels.ReportUnread(), 1);

    // Ana's view fetches the reading, and Daniel's answer arrives there.
    const int32_t answer = danielsView->Post(
        [](tKovraMensagemIndividual& m) {
            m.Text = "Conferido.";
            return true;
        },
        number);
    EXPECT_EQ(answer, 2);
    EXPECT_TRUE(anasView->Refresh());
    ASSERT_EQ(anasView->Messages().Count(), 2);
    EXPECT_EQ(anasView->Messages().Message(1)->ReplyTo, 1);
    EXPECT_GE(anasView->Readings().Find(1, "USRCTB00004"), 0);
    EXPECT_EQ(anasView->UnreadCount(), 1);
}

TEST_F(ConversationFlowTest, AReadingThatCannotBeStoredStaysPendingForTheNextRefresh) {
    Workstation& daniel = Add(kDaniel);
    SectionLoader& loader = daniel.OpenSection(daniel.Messages());
    auto view = OpenConversation(daniel, loader.FullList().Entry(0));
    ASSERT_TRUE(view->Open());
    ASSERT_TRUE(view->LoadMessages());
    // Ana's third message is the one Daniel has not seen.
    ASSERT_EQ(view->NextUnread(), 2);
    const int32_t number = record_header::Id(view->Messages().At(2));
    EXPECT_FALSE(view->NoteSeen(record_header::Id(view->Messages().At(1))));
    ASSERT_TRUE(view->NoteSeen(number));
    // The reading table went away (the connection to it was lost).
    view->Readings().Close();
    view->Refresh();
    EXPECT_EQ(view->Pending().Count(), 1);
    ASSERT_TRUE(view->Readings().OpenReadings(false, false));
    view->Refresh();
    EXPECT_EQ(view->Pending().Count(), 0);
    EXPECT_GE(view->Readings().Find(number, "USRCTB00004"), 0);
    EXPECT_TRUE(loader.Refresh());
    EXPECT_EQ(loader.FullList().Entry(0).Unread(), 0);
}

TEST_F(ConversationFlowTest, PostingFailuresAreShownAndEveryAttachmentIsTried) {
    Workstation& ana = Add(kAna);
    SectionLoader& loader = ana.OpenSection(ana.Messages());
    const tRegKovraConversa payroll = loader.FullList().Entry(0);
    auto view = OpenConversation(ana, payroll);
    ASSERT_TRUE(view->Open());

    // A folder outside the office is refused by the server for each entry.
    tBlocoRegKovraAnexos list;
    list.ConversationKey = payroll.Key;
    list.MessageNumber = 9;
    list.DataFolder = "..\\fora";
    list.AddContent("a.txt", "a");
    list.AddContent("b.txt", "b");
    std::string errors;
    EXPECT_FALSE(list.Upload(ana.client, nullptr, errors));
    EXPECT_EQ(errors, "Falha ao Gravar (a.txt) : " + list.ServerFileName(0, true) +
                          "\r\nFalha ao Gravar (b.txt) : " + list.ServerFileName(1, true));

    // A message the server does not take.
    messages.Clear();
    view->Messages().Close();
    EXPECT_EQ(view->Post([](tKovraMensagemIndividual& m) {
        m.Text = "perdida";
        return true;
    }),
              0);
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:Erro n\xE3o esperado incluindo a mensagem."});
    // A cancelled dialog posts nothing.
    messages.Clear();
    EXPECT_EQ(view->Post([](tKovraMensagemIndividual&) { return false; }), 0);
    EXPECT_TRUE(messages.Entries().empty());
}

// A post never stands half-done: when its attachment cannot be stored while
// the connection stands, the message, the writer's reading and the files
// already written are taken back.
TEST_F(ConversationFlowTest, APostWhoseAttachmentCannotBeStoredIsTakenBack) {
    Workstation& ana = Add(kAna);
    SectionLoader& loader = ana.OpenSection(ana.Messages());
    const tRegKovraConversa payroll = loader.FullList().Entry(0);
    auto view = OpenConversation(ana, payroll);
    ASSERT_TRUE(view->Open());
    ASSERT_TRUE(view->LoadMessages());
    const int32_t before = view->Messages().Count();
    const int32_t readings = view->Readings().Count();
    // A file where the attachments' folder should be.
    const auto folder = server.OfficeDir() / "Kovra" / "Anexos";
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "no folder";

    messages.Clear();
    EXPECT_EQ(view->Post([](tKovraMensagemIndividual& m) {
        m.Text = "com anexo";
        m.Attachments.AddContent("guia.pdf", "%PDF");
        return true;
    }),
              0);
    EXPECT_EQ(view->UnfinishedPost(), 0);
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_TRUE(
        messages.Texts().back().ends_with("A mensagem n\xE3o foi inclu\xED"
                                          "da."))
        << messages.Texts().back();
    EXPECT_EQ(view->Messages().Count(), before);
    EXPECT_EQ(view->Readings().Count(), readings);
    view->Close();

    auto again = OpenConversation(ana, payroll);
    ASSERT_TRUE(again->Open());
    ASSERT_TRUE(again->LoadMessages());
    EXPECT_EQ(again->Messages().Count(), before);
    EXPECT_EQ(again->Readings().Count(), readings);
}

TEST_F(ConversationFlowTest, OnlyTheAuthorChangesAConversationAndTheChangeReachesOthers) {
    Workstation& ana = Add(kAna);
    Workstation& daniel = Add(kDaniel);
    ana.OpenSection(ana.Messages());
    SectionLoader& daniels = daniel.OpenSection(daniel.Messages());
    tRegKovraConversa payroll = daniels.FullList().Entry(0);
    const auto edit = [](tRegKovraConversa& c) {
        c.SubjectComplement = "Confer\xEAncia revista";
        c.Day = 30;
        return true;
    };
    EXPECT_FALSE(ChangeConversation(daniel.Messages().Table(false), daniel.user, payroll, edit));
    EXPECT_TRUE(messages.Entries().empty());

    ASSERT_TRUE(ChangeConversation(ana.Messages().Table(false), ana.user, payroll, edit));
    EXPECT_TRUE(payroll.Key.starts_with(kPayrollPrefix));
    EXPECT_TRUE(daniels.Refresh());
    const tRegKovraConversa row = daniels.FullList().Entry(RowOf(daniels, payroll.Key));
    EXPECT_EQ(row.SubjectComplement, "Confer\xEAncia revista");
    EXPECT_EQ(row.Day, 30);
    // The counts of the list stay what they were.
    EXPECT_EQ(row.MessageCount, 3);
    EXPECT_EQ(row.SeenCount, 2);

    // A second conversation of the same subject, company and period is asked
    // for once, with care, by the dialog's check; declined, nothing is made.
    ana.SetCompany(1);
    tBlocoRegKovraConversa& anas = ana.Messages().Table(false);
    const auto sameKind = [&anas](tRegKovraConversa& c) {
        c.SubjectCode = 1000;
        c.Department = 1;
        c.Year = 2025;
        c.Month = 5;
        return ConfirmDuplicateTopic(anas, c);
    };
    messages.QueueAnswer(false);
    EXPECT_FALSE(CreateConversation(anas, ana.user, sameKind));
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"C:J\xE1 existe um registro com a mesma chave (Tipo de "
                                       "Arquivo / Per\xEDodo)\r\rIncluir mesmo assim ?"});
    EXPECT_EQ(messages.Entries().front().Op, RecordingMessagePort::Operation::AskWithCare);
    EXPECT_FALSE(daniels.Refresh());
    messages.Clear();
    messages.QueueAnswer(true);
    EXPECT_TRUE(CreateConversation(anas, ana.user, sameKind));
    EXPECT_EQ(messages.Entries().size(), 1u);
    EXPECT_TRUE(daniels.Refresh());
    EXPECT_EQ(daniels.FullList().Count(), 2);
}

TEST_F(ConversationFlowTest, OpeningTellsWhyAConversationCannotBeOpened) {
    Workstation& ana = Add(kAna);
    Workstation& daniel = Add(kDaniel);
    ana.OpenSection(ana.Messages());
    SectionLoader& daniels = daniel.OpenSection(daniel.Messages());
    tRegKovraConversa created;
    ASSERT_TRUE(CreateConversation(
        ana.Messages().Table(false), ana.user,
        [](tRegKovraConversa& c) {
            PayrollSubject(c);
            return true;
        },
        &created));
    daniels.Refresh();
    const tRegKovraConversa row = daniels.FullList().Entry(RowOf(daniels, created.Key));

    // Nobody but the author writes the first message.
    auto view = OpenConversation(daniel, row);
    EXPECT_FALSE(view->Open());
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"I:T\xF3pico aberto por outro usu\xE1rio :\rUSRCTB00001  "
                                       "ANA PAULA FERREIRA\r\rEsperando pela postagem da primeira "
                                       "mensagem."});
    EXPECT_EQ(view->Messages().EntryNumber(), 0);

    // A conversation in maintenance.
    messages.Clear();
    {
        const ConversationLock lock(*ana.Messages().ActiveLock, created.Key);
        ASSERT_TRUE(lock.Taken());
        EXPECT_FALSE(view->Open());
    }
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"I:T\xF3pico em manuten\xE7\xE3o por outro usu\xE1rio. "
                                       "N\xE3o pode acessado no momento."});

    // A conversation deleted meanwhile.
    messages.Clear();
    messages.QueueAnswer(true);
    ASSERT_TRUE(DeleteConversation(ana.Messages().Table(false), *ana.Messages().ActiveLock,
                                   ana.user, created));
    messages.Clear();
    EXPECT_FALSE(view->Open());
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"I:T\xF3pico n\xE3o localizado. Pode ter sido \"Exclu\xED"
                                       "do\" ou \"Arquivado\" por outro usu\xE1rio."});
    // The deletion reaches Daniel's list.
    EXPECT_TRUE(daniels.Refresh());
    EXPECT_EQ(RowOf(daniels, created.Key), -1);
}

TEST_F(ConversationFlowTest, AnnouncementsCountAMessageReadOnceAnybodySawIt) {
    Workstation& ana = Add(kAna);
    Workstation& bruno = Add(kBruno);
    SectionLoader& brunos = bruno.OpenSection(bruno.Announcements());
    // The holiday notice: Bruno saw it, so it is read for everybody.
    ASSERT_EQ(brunos.FullList().Count(), 1);
    const tRegKovraConversa notice = brunos.FullList().Entry(0);
    EXPECT_EQ(notice.MessageCount, 1);
    EXPECT_EQ(notice.SeenCount, 1);
    EXPECT_EQ(brunos.ReportUnread(), 1 - 1);
    SectionLoader& anas = ana.OpenSection(ana.Announcements());
    EXPECT_EQ(anas.FullList().Entry(0).Unread(), 0);

    // Posting records no reading: the new notice is unread for all, its
    // writer included, and the icon's total never counts announcements.
    auto view = std::make_unique<tKovraGerenteConversa>(&ana.client);
    view->SetUser(ana.user);
    view->SetConversationTable(*ana.Announcements().Active, *ana.Announcements().ActiveLock);
    view->SetConversation(anas.FullList().Entry(0));
    view->SetModes(false, true);
    ASSERT_TRUE(view->Open());
    ASSERT_TRUE(view->LoadMessages());
    const int32_t number = view->Post([](tKovraMensagemIndividual& m) {
        m.Text = "Expediente normal na sexta.";
        return true;
    });
    ASSERT_EQ(number, 2);
    EXPECT_EQ(view->UnreadCount(), 1);
    EXPECT_EQ(view->UnreadCaption(), "1 N\xE3o Lida");
    EXPECT_EQ(view->NextUnread(), 1);
    // The shared mode notes nothing from the screen.
    EXPECT_FALSE(view->NoteSeen(number));

    EXPECT_TRUE(brunos.Refresh());
    EXPECT_EQ(brunos.FullList().Entry(0).MessageCount, 2);
    EXPECT_EQ(brunos.FullList().Entry(0).Unread(), 1);
    EXPECT_EQ(brunos.ReportUnread(), 1);
    EXPECT_EQ(bruno.sections.TotalUnread(), 0);

    // One reading by anybody makes it read for everybody.
    ASSERT_TRUE(view->Readings().RecordSeen(number, "USRCTB00002", 45900));
    view->ViewsSaved();
    EXPECT_EQ(view->UnreadCount(), 0);
    EXPECT_TRUE(brunos.Refresh());
    EXPECT_EQ(brunos.FullList().Entry(0).Unread(), 0);
}

}  // namespace
}  // namespace kovra::testing_support

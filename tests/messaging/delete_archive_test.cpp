// Deleting and archiving a conversation between workstations of the demo
// office: every refusal with its words, the lock released on every way out,
// and an archived conversation whose attachments are still downloadable.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/event_pump.h"
#include "foundation/testing/counting_event_pump.h"
#include "messaging/kovra_arquivamento.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_conversa_regras.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/testing/recording_progress_window.h"
#include "tests/messaging/workstation.h"

namespace kovra::testing_support {
namespace {

// Expected when another workstation holds the conversation's lock. The leading "I:" is the kind
// that KindsAndTexts puts before each text, and accented letters are written as single-byte hex
// escapes, so the comparison is byte for byte.
const std::string kInMaintenance =
    "I:T\xF3pico em manuten\xE7\xE3o por outro usu\xE1rio. N\xE3o pode acessado no momento.";
// Expected when no lock stands in the way but a workstation has the conversation's messages open.
// The two refusals differ in wording, so a test can tell which check stopped the rule.
const std::string kInUse = "I:T\xF3pico em uso por outro usu\xE1rio no momento.";

// A message dialog that fails when it asks: whatever the rule holds must be
// let go on the way out.
class FailingQuestions : public RecordingMessagePort {
  public:
    // Throws instead of answering, so the rule under test is left at the point where it waits for
    // a confirmation. The rest of the port still records as its base does.
    bool Ask(char, std::string_view, bool, int, int) override {
        throw std::runtime_error("the dialog failed");
    }
};

// Two of the three workstations belong to the same user, so a lock or an open conversation at the
// second one shows that refusals depend on the workstation and not just on the user.
class DeleteArchiveTest : public DemoOfficeTest {
  protected:
    void SetUp() override {
        ana = &Add(kAna);
        other = &Add(kAna);
        daniel = &Add(kDaniel);
        // Opens the active tables, which the helpers below dereference without a check. A failed
        // assertion here keeps the test body from running on a null table.
        for (Workstation* w : {ana, other, daniel})
            ASSERT_TRUE(w->sections.OpenSectionTable(w->Messages(), false));
    }

    tBlocoRegKovraConversa& Table(Workstation& w) { return *w.Messages().Active; }
    tBlocoRegKovraConversaLock& Locks(Workstation& w) { return *w.Messages().ActiveLock; }

    // Fills in the same subject, department and year on each call, so a second call in one test
    // meets a question about the duplicate and needs a queued answer first. The check is an EXPECT
    // because a function that returns a value cannot use ASSERT.
    tRegKovraConversa Create() {
        tRegKovraConversa created;
        EXPECT_TRUE(CreateConversation(
            Table(*ana), ana->user,
            [](tRegKovraConversa& c) {
                c.SubjectCode = 1000;
                c.SubjectText = "Folha de Pagamento";
                c.Department = 1;
                c.Year = 2025;
                return true;
            },
            &created));
        return created;
    }

    // The archive flag picks the table, the locks and the mode together, so the three cannot
    // disagree. The view comes back not yet open: the caller opens it and checks the result.
    std::unique_ptr<tKovraGerenteConversa> View(Workstation& w, const tRegKovraConversa& c,
                                                bool archive = false) {
        auto view = std::make_unique<tKovraGerenteConversa>(&w.client);
        view->SetUser(w.user);
        view->SetConversationTable(w.Messages().Table(archive), w.Messages().Locks(archive));
        view->SetConversation(c);
        view->SetModes(archive, false);
        return view;
    }

    // Ana posts the messages, then leaves the conversation.
    void Post(const tRegKovraConversa& c, const std::vector<std::vector<std::string>>& files) {
        // One message is posted per inner list, with one attachment per name in it. So {{}} posts
        // a single message without attachments, and {{"a", "b"}, {}} would post two messages, the
        // first with two attachments.
        auto view = View(*ana, c);
        ASSERT_TRUE(view->Open());
        for (const auto& names : files) {
            ASSERT_GT(view->Post([&](tKovraMensagemIndividual& m) {
                m.Text = "mensagem";
                for (const std::string& name : names)
                    m.Attachments.AddContent(name, Content(name));
                return true;
            }),
                      0);
        }
        // Left open, the conversation would count as in use, and the deletion or archiving that
        // follows would be refused for that reason instead of the one being tested.
        view->Close();
    }

    // Derives the bytes from the name, so a download can be checked later without keeping a copy.
    // "anexo.pdf" gives 600000 times 'a' plus its 9 letters, 600009 bytes; a name starting with
    // "vazio" gives none. The name must not be empty, since its first letter is read.
    static std::string Content(const std::string& name) {
        if (name.starts_with("vazio")) return {};
        return std::string(600000, name.front()) + name;
    }

    // Asks from the second workstation, so the answer is what others would meet and not what Ana's
    // own lock object remembers.
    bool Locked(const tRegKovraConversa& c) { return Locks(*other).IsLocked(c.Key); }

    Workstation* ana = nullptr;
    Workstation* other = nullptr;  // a second workstation of the same user
    Workstation* daniel = nullptr;
};

// Each step puts one obstacle in the way and removes it before the next, so the single text
// recorded shows which check answered. The conversation stays empty throughout, as one with
// messages would be refused for that.
TEST_F(DeleteArchiveTest, DeletionRefusalsComeInTheirOrderAndLeaveNoLock) {
    const tRegKovraConversa c = Create();

    EXPECT_FALSE(DeleteConversation(Table(*daniel), Locks(*daniel), daniel->user, c));
    // The literal is broken after \xED because a hex escape takes in every hex digit that follows,
    // and the 'd' of "do" is one.
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"I:T\xF3pico aberto por outro usu\xE1rio :\rUSRCTB00001  "
                                       "ANA PAULA FERREIRA\r\rN\xE3o pode exclu\xED"
                                       "do."});

    messages.Clear();
    {
        // The lock lasts until the closing brace; the next case needs it gone to get as far as the
        // check for open messages.
        const ConversationLock held(Locks(*other), c.Key);
        ASSERT_TRUE(held.Taken());
        EXPECT_FALSE(DeleteConversation(Table(*ana), Locks(*ana), ana->user, c));
    }
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{kInMaintenance});

    // Somebody has it open.
    messages.Clear();
    {
        tBlocoRegKovraMensagemIndividual open(&other->client);
        open.SetConversationKey(c.Key);
        open.SetFolder(Table(*other).FileName);
        ASSERT_TRUE(open.OpenMessages(true, false));
        EXPECT_FALSE(DeleteConversation(Table(*ana), Locks(*ana), ana->user, c));
    }
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{kInUse});
    EXPECT_FALSE(Locked(c));

    // The user says no.
    messages.Clear();
    // The answer must be queued before the call, as the question is put and answered inside
    // DeleteConversation.
    messages.QueueAnswer(false);
    EXPECT_FALSE(DeleteConversation(Table(*ana), Locks(*ana), ana->user, c));
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"C:Confirma Exclus\xE3o ?"});
    EXPECT_FALSE(Locked(c));
    tRegKovraConversa fresh = c;
    EXPECT_TRUE(Table(*ana).ReadConversation(fresh));
    // Active only: nothing of it reached the archive table.
    EXPECT_EQ(ana->OpenSection(ana->Messages(), true).FullList().FindConversation(c.Key), -1);

    // And yes.
    messages.QueueAnswer(true);
    EXPECT_TRUE(DeleteConversation(Table(*ana), Locks(*ana), ana->user, c));
    EXPECT_FALSE(Locked(c));
    EXPECT_FALSE(Table(*ana).ReadConversation(fresh));
}

TEST_F(DeleteArchiveTest, LocksAreReleasedWhenTheRuleEndsByAnException) {
    const tRegKovraConversa empty = Create();
    // A second one of the same subject, company and period, on purpose.
    messages.QueueAnswer(true);
    const tRegKovraConversa posted = Create();
    Post(posted, {{}});
    // Installed after both conversations exist, because creating the second one asks a question
    // that this port would answer with an exception.
    FailingQuestions failing;
    ScopedMessagePort use(failing);
    // Each rule gets the conversation that lets it reach its question: deletion refuses one with
    // messages, and archiving refuses one without.
    EXPECT_THROW(DeleteConversation(Table(*ana), Locks(*ana), ana->user, empty),
                 std::runtime_error);
    EXPECT_FALSE(Locked(empty));
    EXPECT_THROW(ArchiveConversation(ana->Messages(), ana->user, posted), std::runtime_error);
    EXPECT_FALSE(Locked(posted));
    // Nothing was deleted or archived, and both can be worked on again.
    tRegKovraConversa fresh = posted;
    EXPECT_TRUE(Table(*ana).ReadConversation(fresh));
    // Taking the lock for real from another workstation proves more than asking about it: a
    // leftover lock of Ana's would make this fail.
    const ConversationLock again(Locks(*other), posted.Key);
    EXPECT_TRUE(again.Taken());
}

TEST_F(DeleteArchiveTest, AConversationWithMessagesIsNotDeleted) {
    const tRegKovraConversa c = Create();
    Post(c, {{}});
    messages.Clear();
    // No answer is queued, and the single text expected below shows that the refusal comes before
    // any confirmation.
    EXPECT_FALSE(DeleteConversation(Table(*ana), Locks(*ana), ana->user, c));
    EXPECT_EQ(
        messages.KindsAndTexts(),
        std::vector<std::string>{"I:T\xF3pico possui mensagens postadas. N\xE3o pode ser exclu\xED"
                                 "do."});
    EXPECT_FALSE(Locked(c));
}

TEST_F(DeleteArchiveTest, ArchivingRefusalsComeInTheirOrderAndLeaveNoLock) {
    const tRegKovraConversa c = Create();

    // Without the right nothing happens at all.
    EXPECT_FALSE(ArchiveConversation(daniel->Messages(), daniel->user, c));
    // This refusal is silent: the false result is the caller's sole sign of it.
    EXPECT_TRUE(messages.Entries().empty());

    EXPECT_FALSE(ArchiveConversation(ana->Messages(), ana->user, c));
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"I:T\xF3pico n\xE3o possui mensagens postadas."});

    Post(c, {{}});
    messages.Clear();
    {
        const ConversationLock held(Locks(*other), c.Key);
        EXPECT_FALSE(ArchiveConversation(ana->Messages(), ana->user, c));
    }
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{kInMaintenance});

    // Daniel is reading it.
    messages.Clear();
    auto reading = View(*daniel, c);
    ASSERT_TRUE(reading->Open());
    EXPECT_FALSE(ArchiveConversation(ana->Messages(), ana->user, c));
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{kInUse});
    EXPECT_FALSE(Locked(c));
    // The view lives until the end of the test, so it has to be closed by hand; otherwise the next
    // attempt would stop at "in use" and never ask.
    reading->Close();

    // The user says no: the record was saved, nothing moved.
    messages.Clear();
    messages.QueueAnswer(false);
    EXPECT_FALSE(ArchiveConversation(ana->Messages(), ana->user, c));
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"C:Confirma Arquivamento ?"});
    // c still holds the record as it was created, before the message was posted. Reading into a
    // copy brings the count the server now has.
    tRegKovraConversa fresh = c;
    ASSERT_TRUE(Table(*ana).ReadConversation(fresh));
    EXPECT_EQ(fresh.MessageCount, 1);
    EXPECT_FALSE(Locked(c));
}

TEST_F(DeleteArchiveTest, AnArchivedConversationKeepsItsMessagesAndAttachments) {
    // Daniel's list is loaded before the conversation exists, so the later refreshes must first
    // bring the row in and then, after archiving, take it out.
    SectionLoader& daniels = daniel->OpenSection(daniel->Messages());
    const tRegKovraConversa c = Create();
    Post(c, {{"anexo.pdf", "vazio.txt"}, {}, {"planilha.xls"}});
    ASSERT_TRUE(daniels.Refresh());
    ASSERT_GE(daniels.FullList().FindConversation(c.Key), 0);
    // The server names are noted while the conversation is active, because the archived copies get
    // other paths and the old ones could not be looked up afterwards.
    std::vector<std::string> originals;
    {
        auto view = View(*ana, c);
        ASSERT_TRUE(view->Open());
        ASSERT_TRUE(view->LoadMessages());
        // The middle message has no attachments, so messages 0 and 2 give 2 + 1 = 3 names.
        for (int32_t i : {0, 2}) {
            const tBlocoRegKovraAnexos& list = view->Messages().Message(i)->Attachments;
            for (int32_t a = 0; a < list.Count(); ++a)
                originals.push_back(list.ServerFileName(a, true));
        }
        view->Close();
    }
    ASSERT_EQ(originals.size(), 3u);
    EXPECT_TRUE(originals[0].starts_with("Kovra\\Anexos\\KovraConversaID_"));

    messages.Clear();
    messages.QueueAnswer(true);
    RecordingProgressWindow progress;
    ASSERT_TRUE(ArchiveConversation(ana->Messages(), ana->user, c, &progress));
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"C:Confirma Arquivamento ?"});
    EXPECT_EQ(progress.Titles(), std::vector<std::string>{"Arquivamento"});
    // The messages first, the conversation's record last.
    ASSERT_EQ(progress.Lines().size(), 6u);
    EXPECT_EQ(progress.Lines()[0],
              "Copiando Arquivo (Kovra\\Mensagens\\KovraConversaID_" + c.Key + ".dat)");
    EXPECT_TRUE(progress.Lines()[5].ends_with(".kreg)")) << progress.Lines()[5];
    EXPECT_FALSE(progress.IsOpen());
    EXPECT_FALSE(Locked(c));

    // Gone from the active section, with its files.
    tRegKovraConversa fresh = c;
    EXPECT_FALSE(Table(*ana).ReadConversation(fresh));
    for (const std::string& file : originals)
        EXPECT_FALSE(ana->client.ServerFileExists(file)) << file;
    EXPECT_FALSE(
        ana->client.ServerFileExists("Kovra\\Mensagens\\KovraConversaID_" + c.Key + ".dat"));
    EXPECT_TRUE(daniels.Refresh());
    EXPECT_EQ(daniels.FullList().FindConversation(c.Key), -1);

    // In the archive: the record, its messages and every attachment.
    SectionLoader& archive = ana->OpenSection(ana->Messages(), true);
    const int32_t at = archive.FullList().FindConversation(c.Key);
    ASSERT_GE(at, 0);
    EXPECT_EQ(archive.FullList().Entry(at).MessageCount, 3);
    // Built from the row found in the archive and not from c, so the view works with the record as
    // it was archived.
    auto view = View(*ana, archive.FullList().Entry(at), true);
    ASSERT_TRUE(view->Open());
    ASSERT_TRUE(view->LoadMessages());
    ASSERT_EQ(view->Messages().Count(), 3);
    for (int32_t i : {0, 2}) {
        tBlocoRegKovraAnexos& list = view->Messages().Message(i)->Attachments;
        for (int32_t a = 0; a < list.Count(); ++a) {
            EXPECT_TRUE(list.ServerFileName(a, true).starts_with("Kovra\\Mensagens\\Anexos\\"));
            std::string bytes;
            std::string error;
            EXPECT_TRUE(list.Download(ana->client, a, &bytes, nullptr, error)) << error;
            // For "vazio.txt" both sides are empty, so there it is the successful result of
            // Download that shows the file was found.
            EXPECT_EQ(bytes, Content(list.Entry(a).FileName));
        }
    }
    // An archived conversation is read-only: nothing is noted there.
    EXPECT_EQ(view->UnreadCount(), 0);
}

TEST_F(DeleteArchiveTest, AFailedCopyLeavesTheConversationActiveWithItsAttachments) {
    const tRegKovraConversa c = Create();
    Post(c, {{"anexo.pdf"}});
    const std::string readings = "Kovra\\Mensagens\\KovraConversaID_" + c.Key + "HV.dat";
    // Removing one of the files to be copied makes archiving fail after the user has confirmed,
    // when the copying has already been allowed to start.
    ASSERT_TRUE(ana->client.DeleteServerFile(readings));

    messages.Clear();
    messages.QueueAnswer(true);
    EXPECT_FALSE(ArchiveConversation(ana->Messages(), ana->user, c));
    EXPECT_EQ(messages.KindsAndTexts(),
              (std::vector<std::string>{"C:Confirma Arquivamento ?",
                                        "I:Falha ao carregar arquivo Fonte (" + readings + ")"}));
    EXPECT_FALSE(Locked(c));
    tRegKovraConversa fresh = c;
    EXPECT_TRUE(Table(*ana).ReadConversation(fresh));
    // Active only: nothing of it reached the archive table.
    EXPECT_EQ(ana->OpenSection(ana->Messages(), true).FullList().FindConversation(c.Key), -1);

    auto view = View(*ana, c);
    ASSERT_TRUE(view->Open());
    ASSERT_TRUE(view->LoadMessages());
    tBlocoRegKovraAnexos& list = view->Messages().Message(0)->Attachments;
    std::string bytes;
    std::string error;
    // The originals must outlive a failed copy, so the attachment is downloaded from the active
    // section and compared in full.
    EXPECT_TRUE(list.Download(ana->client, 0, &bytes, nullptr, error)) << error;
    EXPECT_EQ(bytes, Content("anexo.pdf"));
}

TEST_F(DeleteArchiveTest, ADownloadOfTheWrongSizeIsAFailure) {
    const tRegKovraConversa c = Create();
    Post(c, {{"anexo.pdf", "vazio.txt"}});
    auto view = View(*ana, c);
    ASSERT_TRUE(view->Open());
    ASSERT_TRUE(view->LoadMessages());
    tBlocoRegKovraAnexos& list = view->Messages().Message(0)->Attachments;
    // Another program cuts the file on the server.
    ASSERT_TRUE(ana->client.WriteStreamToFile(list.ServerFileName(0, true), "short"));
    // Both directions are covered: the first file shrinks from 600009 bytes to 5, and the second
    // grows from 0 to 9.
    ASSERT_TRUE(ana->client.WriteStreamToFile(list.ServerFileName(1, true), "not empty"));
    for (int32_t a : {0, 1}) {
        // Starts with old content to show that a failed download empties the buffer, so a caller
        // cannot take earlier bytes for the file.
        std::string bytes = "old";
        std::string error;
        EXPECT_FALSE(list.Download(ana->client, a, &bytes, nullptr, error));
        EXPECT_EQ(error, "Falha ao Carregar : " + list.ServerFileName(a, true));
        EXPECT_TRUE(bytes.empty());
    }
    ASSERT_TRUE(ana->client.DeleteServerFile(list.ServerFileName(0, true)));
    std::string error;
    // A file that is gone gets its own text, different from the one for a wrong size. No buffer is
    // passed here, and the refusal is reported all the same.
    EXPECT_FALSE(list.Download(ana->client, 0, nullptr, nullptr, error));
    EXPECT_EQ(error,
              "Arquivo fonte (" + list.ServerFileName(0, true) + ") n\xE3o existe no servidor.");

    // An empty attachment whose reading failed (the connection ends as the
    // file opens) is not an empty file read.
    ASSERT_TRUE(ana->client.WriteStreamToFile(list.ServerFileName(1, true), ""));
    // The file is back to its right size of 0, so the size alone cannot reveal the failure; the
    // lost connection has to be noticed for itself. The pump is installed after the write above,
    // which still needs the connection.
    CountingEventPump pump([&](int) {
        if (ana->client.Command() == 69) ana->client.Deactivate();
    });
    ScopedEventPump use(pump);
    std::string bytes;
    EXPECT_FALSE(list.Download(ana->client, 1, &bytes, nullptr, error));
    EXPECT_EQ(error, "Falha ao Carregar : " + list.ServerFileName(1, true));
}

}  // namespace
}  // namespace kovra::testing_support

// Desktop notices: a message another desk posts while the program is not
// active names subject, company and author (never the text); clicking it
// brings the list forward with the conversation selected. Nothing while the
// program is active.

#include <gtest/gtest.h>

#include "messaging/kovra_gerente_conversa.h"
#include "messaging/ui/desktop_notifier.h"
#include "tests/messaging_ui/section_window_fixture.h"

namespace kovra::testing_support {
namespace {

class RecordingNotifier : public DesktopNotifier {
  public:
    void Show(const MessageNotice& notice) override { shown.push_back(notice); }
    std::vector<MessageNotice> shown;
};

class DesktopNoticeTest : public SectionWindowTest {
  protected:
    // Ana posts in her payroll conversation, which Daniel sees.
    void AnaPosts(Workstation& ana, const std::string& text) {
        SectionLoader& anas =
            ana.loaders.empty() ? ana.OpenSection(ana.Messages()) : *ana.loaders.front();
        tRegKovraConversa payroll;
        for (int32_t i = 0; i < anas.FullList().Count(); ++i) {
            if (anas.FullList().Entry(i).Key.starts_with(
                    "$CNV$_001000_000001_20250500_USRCTB00001_"))
                payroll = anas.FullList().Entry(i);
        }
        ASSERT_FALSE(payroll.Key.empty());
        tKovraGerenteConversa conversation(&ana.client);
        conversation.SetUser(ana.user);
        conversation.SetConversationTable(*ana.Messages().Active, *ana.Messages().ActiveLock);
        conversation.SetConversation(payroll);
        conversation.SetModes(false, false);
        ASSERT_TRUE(conversation.Open());
        ASSERT_GT(conversation.Post([&text](tKovraMensagemIndividual& m) {
            m.Text = text;
            return true;
        }),
                  0);
    }

    RecordingNotifier notifier;
};

TEST_F(DesktopNoticeTest, AMessageOfAnotherUserIsNoticedWhileTheProgramIsNotActive) {
    WindowDesk& daniel = Desk(kDaniel);
    Workstation& ana = Add(kAna);
    bool active = false;
    daniel.context.Notifier = &notifier;
    daniel.context.ProgramActive = [&active] { return active; };
    TKovraSecaoConversasForm* window = OpenActive(daniel);
    Child<QToolButton>(window, "sectionButton1")->click();

    AnaPosts(ana, "Segredo da folha");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !notifier.shown.empty(); },
                                3 * TKovraSecaoConversasForm::kRefreshMs));
    ASSERT_EQ(notifier.shown.size(), 1u);
    const MessageNotice notice = notifier.shown[0];
    EXPECT_EQ(notice.Title.rfind("Nova mensagem : Folha de Pagamento", 0), 0u) << notice.Title;
    EXPECT_NE(notice.Body.find("USRCTB00001  ANA PAULA FERREIRA"), std::string::npos)
        << notice.Body;
    EXPECT_EQ((notice.Title + notice.Body).find("Segredo"), std::string::npos);
    EXPECT_EQ(Caption(window, "sectionButton0"), "Mensagens (2)");

    // The click brings the list of that conversation forward, selected.
    ASSERT_TRUE(notifier.OnClicked);
    notifier.OnClicked(notice);
    EXPECT_EQ(window->ShownSection(), 0);
    EXPECT_EQ(window->Manager(0)->SelectedKey(), notice.Key);

    // While the program is active nothing is noticed.
    active = true;
    AnaPosts(ana, "Outra");
    ASSERT_TRUE(
        QTest::qWaitFor([window] { return Caption(window, "sectionButton0") == "Mensagens (3)"; },
                        3 * TKovraSecaoConversasForm::kRefreshMs));
    EXPECT_EQ(notifier.shown.size(), 1u);
}

}  // namespace
}  // namespace kovra::testing_support

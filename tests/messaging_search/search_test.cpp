// Simple and wide message search against a real data server: messages posted
// into conversations of the messages section are found whatever their
// accents, case and line breaks; a wide search keeps only the conversations
// that matched, closes every message table it opened, and stops between
// conversations when asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/event_pump.h"
#include "foundation/testing/counting_event_pump.h"
#include "foundation/testing/progress_recorder.h"
#include "messaging/kovra_gerador_conversa.h"
#include "messaging/kovra_pesquisa.h"
#include "tests/messaging_search/office_session.h"

namespace kovra {

void PrintTo(const tRegKovraCampoEncontrado& f, std::ostream* out) {
    *out << "{" << f.Kind << ", \"" << f.Text << "\", " << f.Position << ", " << f.Length << "}";
}

namespace testing_support {
namespace {

constexpr std::string_view kMessages = tBlocoRegKovraConversasCtb::kMessages;

class SearchTest : public OfficeTest {
  protected:
    // A conversation of the payroll subject for a month of 2031 (no demo
    // conversation has that period), with these messages posted in order.
    tRegKovraConversa PostInto(OfficeSession& s, int month, const std::vector<std::string>& texts) {
        tKovraGeradorConversa generator(s.sections, s.user, kMessages);
        const tRegKovraAssunto payroll{0, 1000, "", "Folha de Pagamento", 0, 1};
        const tRegKovraConversa templ = generator.Template(payroll, 0, month, 2031, "");
        std::string error;
        for (const std::string& text : texts)
            EXPECT_TRUE(generator.Post(templ, 0, 0, text, "", error)) << error;
        return generator.WorkConversation();
    }

    // Four conversations: A and C without a match for "acao", B with two
    // matching messages of three, D with one.
    void PostFour(OfficeSession& s) {
        a = PostInto(s, 1, {"nada aqui"});
        b = PostInto(s, 2, {"A\xE7\xE3o 1", "outra coisa", "A\xC7\xC3O 2"});
        c = PostInto(s, 3, {"nada"});
        d = PostInto(s, 4, {"primeira\r\nsegunda com acao"});
    }

    void List(tBlocoRegKovraMensagensEncontradas& found, OfficeSession& s,
              const std::vector<const tRegKovraConversa*>& order) {
        found.PrepareConversations(*s.Section(kMessages).Active);
        for (const tRegKovraConversa* conversation : order)
            found.AddConversation(*conversation);
    }

    static std::vector<std::string> KeysOf(const tBlocoRegKovraConversa& list) {
        std::vector<std::string> keys;
        for (int32_t i = 0; i < list.Count(); ++i)
            keys.push_back(list.Entry(i).Key);
        return keys;
    }

    tRegKovraConversa a, b, c, d;
    std::vector<std::string> labels;
    SearchLabel label = [this](const std::string& text) { labels.push_back(text); };
};

TEST_F(SearchTest, ASimpleSearchFindsMessagesWhateverTheirAccentsCaseAndLineBreaks) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 3);
    const tRegKovraConversa posted =
        PostInto(ana, 1,
                 {"Bom dia.\r\nConfira a A\xC7\xC3O trabalhista.", "Nada a declarar.",
                  "Primeira linha\nsegunda: a\xE7\xE3o\rterceira: acao"});
    tBlocoRegKovraUsuarios users(&ana.client);
    ASSERT_TRUE(users.OpenAndLoad());
    auto table = ana.LoadMessages(kMessages, posted.Key);
    ASSERT_EQ(table->Count(), 3);

    tBlocoRegKovraMensagensEncontradas found(&users);
    found.SetSearchText("  a\xE7\xE3o ");
    EXPECT_EQ(found.SearchText(), "ACAO");
    ASSERT_EQ(found.SearchTable(*table, -1), 2);
    ASSERT_EQ(found.Count(), 2);
    const tRegKovraMensagemEncontrada& first = *found.Found(0);
    EXPECT_EQ(first.Number, 1);
    EXPECT_EQ(first.ConversationIndex, -1);
    EXPECT_EQ(first.AuthorName, "ANA PAULA FERREIRA");
    EXPECT_EQ(first.Message.Author, "USRCTB00001");
    ASSERT_EQ(first.Fields.Count(), 1);
    EXPECT_EQ(
        first.Fields.Entry(0),
        (tRegKovraCampoEncontrado{kFieldMessage, "Confira a A\xC7\xC3O trabalhista.", 11, 4}));
    const tRegKovraMensagemEncontrada& third = *found.Found(1);
    EXPECT_EQ(third.Number, 3);
    ASSERT_EQ(third.Fields.Count(), 2);
    EXPECT_EQ(third.Fields.Entry(0),
              (tRegKovraCampoEncontrado{kFieldMessage, "segunda: a\xE7\xE3o", 10, 4}));
    EXPECT_EQ(third.Fields.Entry(1),
              (tRegKovraCampoEncontrado{kFieldMessage, "terceira: acao", 11, 4}));

    // The author's name, from the messaging users table, is searched too.
    tBlocoRegKovraMensagensEncontradas byName(&users);
    byName.SetSearchText("paula");
    EXPECT_EQ(byName.SearchTable(*table, -1), 3);
    EXPECT_EQ(byName.Found(2)->Fields.Entry(0),
              (tRegKovraCampoEncontrado{kFieldAuthor, "ANA PAULA FERREIRA", 5, 5}));
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(SearchTest, AWideSearchKeepsTheConversationsThatMatchedAndClosesItsTables) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 3);
    PostFour(ana);
    tBlocoRegKovraMensagensEncontradas found;
    List(found, ana, {&a, &b, &c, &d});
    found.SetSearchText("acao");
    ProgressRecorder progress;
    EXPECT_EQ(found.WideSearch(&progress, label), 3);

    // A and C left the list: B took index 0 and D index 1.
    EXPECT_EQ(KeysOf(*found.Conversations()), (std::vector<std::string>{b.Key, d.Key}));
    ASSERT_EQ(found.Count(), 3);
    std::vector<std::pair<int32_t, int32_t>> where;
    for (int32_t i = 0; i < found.Count(); ++i)
        where.emplace_back(found.Found(i)->ConversationIndex, found.Found(i)->Number);
    EXPECT_EQ(where, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {0, 3}, {1, 1}}));
    EXPECT_EQ(found.Found(2)->Fields.Entry(0).Text, "segunda com acao");
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Nenhuma Mensagem Encontrada.", "2 Mensagens Encontradas.",
                                        "3 Mensagens Encontradas."}));
    EXPECT_EQ(progress.Maximum(), 4);
    EXPECT_EQ(progress.Position(), 4);

    // Every message table the search opened was left again.
    for (const tRegKovraConversa* conversation : {&a, &b, &c, &d}) {
        auto table = ana.LoadMessages(kMessages, conversation->Key);
        EXPECT_EQ(table->ClientCount(), 1) << conversation->Key;
    }
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(SearchTest, AWideSearchWithoutAMatchLeavesNoConversation) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 3);
    PostFour(ana);
    tBlocoRegKovraMensagensEncontradas found;
    List(found, ana, {&a, &b, &c, &d});
    found.SetSearchText("inexistente");
    EXPECT_EQ(found.WideSearch(nullptr, label), 0);
    EXPECT_EQ(found.Conversations()->Count(), 0);
    EXPECT_EQ(found.Count(), 0);
    EXPECT_EQ(labels, std::vector<std::string>{"Nenhuma Mensagem Encontrada."});
}

// The cancel button of the search window sets the stop flag while the
// search lets pending events run after a conversation.
TEST_F(SearchTest, StoppingKeepsOnlyTheConversationsAlreadySearched) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", 3);
    PostFour(ana);
    struct Case {
        std::vector<const tRegKovraConversa*> Order;
        int32_t Total;
        std::vector<std::string> Left;
    };
    const std::vector<Case> cases = {
        // Stopped after B: its two matches stay, D is never searched.
        {{&b, &a, &d, &c}, 2, {b.Key}},
        // Stopped after A, which did not match: nothing is left.
        {{&a, &b, &d}, 0, {}},
    };
    for (const Case& c : cases) {
        tBlocoRegKovraMensagensEncontradas found;
        List(found, ana, c.Order);
        found.SetSearchText("acao");
        ProgressRecorder progress;
        CountingEventPump cancel([&](int) {
            if (progress.StepCount() >= 1) found.Stop();
        });
        ScopedEventPump useCancel(cancel);
        EXPECT_EQ(found.WideSearch(&progress, label), c.Total);
        EXPECT_TRUE(found.Stopped());
        EXPECT_EQ(KeysOf(*found.Conversations()), c.Left);
        EXPECT_EQ(found.Count(), c.Total);
        EXPECT_EQ(progress.StepCount(), 1);
    }
}

}  // namespace
}  // namespace testing_support
}  // namespace kovra

/*
 * Tests the replaceable links to the user: messages and questions, the event pump and the progress
 * indicator. Free functions such as ShowError and ProcessPendingEvents reach the port or pump that
 * a scoped object has put in place, and the previous one returns when that scope ends. Recording
 * implementations catch the calls so that texts, answers and counts can be compared. A recorder is
 * declared before the scope that installs it, so that it is destroyed later.
 */
#include <gtest/gtest.h>

#include "foundation/event_pump.h"
#include "foundation/message_port.h"
#include "foundation/testing/counting_event_pump.h"
#include "foundation/testing/progress_recorder.h"
#include "foundation/testing/recording_message_port.h"

namespace kovra {
namespace {

// Relies on no port being in place, which holds because the other tests install theirs only
// through scoped objects.
TEST(MessagePortTest, WithoutAPortMessagesGoNowhereAndQuestionsAnswerNo) {
    ShowError("nada");
    EXPECT_FALSE(AskConfirmation("Confirma ?"));
    EXPECT_FALSE(AskWithCare('C', "Confirma ?", true));
}

TEST(MessagePortTest, RecordsEveryKindWithItsExactText) {
    RecordingMessagePort messages;
    ScopedMessagePort use(messages);
    ShowError("Falha\rSegunda linha");
    ShowInformation("Vers\xE3o do Servidor de Dados n\xE3o permite esta funcionalidade.");
    ShowWarning("Aviso", true);
    // Each entry is the kind letter, a colon and the text, with the carriage return unchanged. The
    // highlight flag is not part of it and is checked separately below.
    EXPECT_EQ(
        messages.KindsAndTexts(),
        (std::vector<std::string>{
            "E:Falha\rSegunda linha",
            "I:Vers\xE3o do Servidor de Dados n\xE3o permite esta funcionalidade.", "W:Aviso"}));
    const auto entries = messages.Entries();
    EXPECT_TRUE(entries[2].Highlight);
    // The call gave no position, which is recorded as -1.
    EXPECT_EQ(entries[0].Top, -1);
    EXPECT_TRUE(messages.Contains('W', "Aviso"));
    EXPECT_FALSE(messages.Contains('E', "Aviso"));
}

TEST(MessagePortTest, AnswersFromTheScriptThenTheDefault) {
    RecordingMessagePort messages;
    ScopedMessagePort use(messages);
    messages.QueueAnswer(true);
    // Answers are handed out in the order queued, to both forms of question: true goes to the
    // first, false to the second. The third finds the queue empty and gets the default, still
    // false there.
    messages.QueueAnswer(false);
    EXPECT_TRUE(AskConfirmation("Confirma Exclus\xE3o ?"));
    EXPECT_FALSE(AskWithCare('W', "Arquivar ?", true));
    EXPECT_FALSE(AskConfirmation("De novo ?"));
    messages.SetDefaultAnswer(true);
    EXPECT_TRUE(AskConfirmation("E agora ?"));
    const auto entries = messages.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Op, RecordingMessagePort::Operation::Ask);
    EXPECT_EQ(entries[0].Kind, 'C');
    EXPECT_TRUE(entries[0].Answer);
    EXPECT_EQ(entries[1].Op, RecordingMessagePort::Operation::AskWithCare);
    // The third argument of AskWithCare arrives as this flag.
    EXPECT_TRUE(entries[1].DoubleCheck);
    EXPECT_EQ(messages.PendingAnswers(), 0);
}

TEST(MessagePortTest, ScopedPortPutsThePreviousOneBack) {
    RecordingMessagePort outer;
    ScopedMessagePort useOuter(outer);
    {
        RecordingMessagePort inner;
        ScopedMessagePort useInner(inner);
        ShowError("dentro");
        EXPECT_EQ(inner.Texts().size(), 1u);
    }
    ShowError("fora");
    // The whole list is compared, so the test also fails if "dentro" reached the outer port.
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"fora"});
}

TEST(MessagePortTest, KindLettersGiveTitleAndPicture) {
    EXPECT_EQ(MessageKindTitle('W'), "Advert\xEAncia");
    EXPECT_EQ(MessageKindTitle('I'), "Informa\xE7\xE3o");
    EXPECT_EQ(MessageKindTitle('C'), "Confirma\xE7\xE3o");
    EXPECT_EQ(MessageKindTitle('E'), "Erro");
    // A letter that is not a known kind gets the title of an error.
    EXPECT_EQ(MessageKindTitle('X'), "Erro");
    EXPECT_EQ(MessageKindPicture('X'), "BLUE_X1");
    EXPECT_EQ(MessageKindPicture('I'), "BLUE_INFO3232");
}

TEST(MessagePortTest, OnlyBadNewsIsPaintedAsAnAlarm) {
    struct Case {
        char Kind;
        bool Highlight;
        int Environment;
    };
    // Highlight alone is not enough: a highlighted 'I' stays at 3, and so does an 'E' without
    // highlight.
    for (const Case& c : {Case{'E', true, 4}, Case{'W', true, 4}, Case{'C', true, 4},
                          Case{'I', true, 3}, Case{'E', false, 3}, Case{'I', false, 3}}) {
        EXPECT_EQ(MessageEnvironment(c.Kind, c.Highlight), c.Environment)
            << c.Kind << " " << c.Highlight;
    }
}

TEST(EventPumpTest, CurrentPumpRunsUntilTheScopeEnds) {
    ProcessPendingEvents();  // the idle default
    int seen = 0;
    // The callback receives the running number of the call, so seen ends at 2. The call made after
    // the scope must change neither figure.
    CountingEventPump pump([&](int call) { seen = call; });
    {
        ScopedEventPump use(pump);
        ProcessPendingEvents();
        ProcessPendingEvents();
    }
    ProcessPendingEvents();
    EXPECT_EQ(pump.Calls(), 2);
    EXPECT_EQ(seen, 2);
    int callbacks = 0;
    CallbackEventPump callback([&] { ++callbacks; });
    ScopedEventPump use(callback);
    ProcessPendingEvents();
    EXPECT_EQ(callbacks, 1);
}

TEST(ProgressRecorderTest, KeepsFiguresAndTheOrderOfCalls) {
    ProgressRecorder progress;
    ProgressIndicator& bar = progress;
    // Five thousand million does not fit in 32 bits, so a narrowed parameter or field would show
    // up in Maximum() and in the log.
    bar.SetMaximum(5'000'000'000);
    bar.SetPosition(0);
    bar.Step(200);
    // Without an argument the step counts as 1, as the log shows.
    bar.Step();
    bar.Reset();
    EXPECT_EQ(progress.Maximum(), 5'000'000'000);
    // Reset puts the position back to 0 but keeps the maximum and the step count.
    EXPECT_EQ(progress.Position(), 0);
    EXPECT_EQ(progress.StepCount(), 2);
    EXPECT_EQ(progress.Log(),
              (std::vector<std::string>{"max 5000000000", "pos 0", "step 200", "step 1", "reset"}));
}

}  // namespace
}  // namespace kovra

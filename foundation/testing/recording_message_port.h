#pragma once

// Test message port: records every message and question (kind, exact text,
// flags) and answers questions from a script: queued answers first, in
// order, then the default answer (false unless set). Thread-safe.
//
//   RecordingMessagePort messages;
//   ScopedMessagePort use(messages);
//   messages.QueueAnswer(true);
//   ... code under test ...
//   EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Confirma Exclus\xE3o ?"});

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/message_port.h"

namespace kovra {

class RecordingMessagePort : public MessagePort {
  public:
    enum class Operation { Show, Ask, AskWithCare };

    struct Entry {
        Operation Op = Operation::Show;
        char Kind = 'E';
        std::string Text;
        bool Highlight = false;
        int Top = -1;
        int Left = -1;
        bool DoubleCheck = false;
        bool Answer = false;  // what a question was answered; false for Show
    };

    void Show(char kind, std::string_view text, bool highlight, int top, int left) override;
    bool Ask(char kind, std::string_view text, bool highlight, int top, int left) override;
    bool AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                     bool doubleCheck) override;

    void QueueAnswer(bool answer);
    void SetDefaultAnswer(bool answer);
    int PendingAnswers() const;

    std::vector<Entry> Entries() const;
    // "<kind>:<text>" per entry, in order.
    std::vector<std::string> KindsAndTexts() const;
    std::vector<std::string> Texts() const;
    bool Contains(char kind, std::string_view text) const;
    void Clear();

  private:
    bool Record(Entry entry, bool question);

    mutable std::mutex lock_;
    std::vector<Entry> entries_;
    std::deque<bool> answers_;
    bool defaultAnswer_ = false;
};

}  // namespace kovra

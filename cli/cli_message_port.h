#pragma once
// The message port of kovra-cli. What the system shows goes to standard
// error, converted for the terminal, with its carriage returns as line
// breaks. Questions cannot wait for a person in a script: they are answered
// yes with --yes and no otherwise, and the question and the answer given are
// printed too. Every text is also kept, for the --json error report.
//
// Thread rules: the program's one thread.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/message_port.h"

namespace kovra::cli {

class CliMessagePort : public MessagePort {
  public:
    CliMessagePort(std::ostream& err, bool answerYes) : err_(err), answerYes_(answerYes) {}

    void Show(char kind, std::string_view text, bool highlight, int top, int left) override;
    bool Ask(char kind, std::string_view text, bool highlight, int top, int left) override;
    bool AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                     bool doubleCheck) override;

    // Keeps a text of the program's own for the --json report, unprinted.
    void Record(std::string_view text) { texts_.emplace_back(text); }
    // The texts shown and asked, cp1252, in order.
    const std::vector<std::string>& Texts() const { return texts_; }
    bool ShowedError() const { return showedError_; }

  private:
    void Print(std::string_view text);
    bool Answer(std::string_view text);

    std::ostream& err_;
    bool answerYes_;
    std::vector<std::string> texts_;
    bool showedError_ = false;
};

// A system text for the terminal (see PrintableText): "\r\n", "\r" and "\n"
// as one line break each; trailing breaks dropped.
std::string TerminalLines(std::string_view cp1252);

// A system text as lines for the JSON report (still cp1252): "\r\n" and "\r"
// as "\n"; trailing breaks dropped.
std::string MessageLines(std::string_view cp1252);

}  // namespace kovra::cli

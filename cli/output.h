#pragma once
// Where a command's results go: lines for people, or one JSON document for
// scripts (--json). Commands fill both forms from the same data; only the
// chosen one is printed, and only when the command succeeded (Finish), so a
// failed command never leaves a result on standard output. Texts are cp1252;
// lines leave through TerminalLines, the JSON document through its writer,
// with "ok":true added to its top object.

#include <ostream>
#include <string_view>

#include "cli/json_writer.h"

namespace kovra::cli {

class Output {
  public:
    Output(std::ostream& out, bool json) : out_(out), json_(json) {}

    bool Json() const { return json_; }
    JsonWriter& Writer() { return writer_; }
    // One line for people; its carriage returns become line breaks. Nothing
    // in JSON mode.
    void Line(std::string_view cp1252 = {});
    // Prints the lines or the JSON document (once).
    void Finish();

  private:
    std::ostream& out_;
    bool json_;
    bool finished_ = false;
    std::string lines_;
    JsonWriter writer_;
};

}  // namespace kovra::cli

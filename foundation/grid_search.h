#pragma once
// The matching of the list grid's search window ("Procura"): which rows hold
// the typed text in the column of the current sort, in what order they are
// listed, and which part of each is shown in bold.
//
// Texts are cp1252 bytes. The typed text and each row's text are trimmed and
// upper-cased by the system's rule before they are compared.
//
// A scan goes row by row so that the window keeps answering between rows;
// a new keystroke stops it and starts another.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

struct ProcuraMatch {
    int32_t Row = 0;
    // Byte position of the match in the row's text as the window shows it
    // (trimmed and upper-cased), and its length.
    int32_t Position = 0;
    int32_t Length = 0;
    // The match starts the text or follows a blank, and the word ends with it.
    bool WholeWord = false;
    std::string Text;  // the row's text, trimmed and upper-cased
};

// The search text as it is compared: trimmed and upper-cased.
std::string ProcuraKey(std::string_view typed);

// The first occurrence of key (already a ProcuraKey) in the row's text; false
// when the text does not hold it or key is empty.
bool MatchProcura(std::string_view key, std::string_view rowText, int32_t row, ProcuraMatch& out);

// Whole-word matches first, then by the match's position; rows keep their
// order otherwise.
void OrderProcuraMatches(std::vector<ProcuraMatch>& matches);

// The shown line in three runs: before, the match (bold) and after.
struct ProcuraLineRuns {
    std::string_view Before;
    std::string_view Bold;
    std::string_view After;
};
ProcuraLineRuns SplitProcuraLine(const ProcuraMatch& match);

// One scan of the rows for one search text.
class tProcuraScan {
  public:
    using RowText = std::function<std::string(int32_t row)>;

    tProcuraScan(std::string_view typed, int32_t rowCount, RowText rowText);

    // Scans up to `rows` more rows; answers true while rows are left.
    bool Step(int32_t rows);
    void Stop() { stopped_ = true; }
    bool Finished() const { return stopped_ || next_ >= rowCount_; }
    bool Stopped() const { return stopped_; }
    const std::string& Key() const { return key_; }
    // The matches found so far, in the window's order.
    const std::vector<ProcuraMatch>& Matches() const { return matches_; }

  private:
    std::string key_;
    int32_t rowCount_;
    RowText rowText_;
    int32_t next_ = 0;
    bool stopped_ = false;
    std::vector<ProcuraMatch> matches_;
};

}  // namespace kovra

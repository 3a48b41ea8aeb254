/*
 * Finds the rows that contain the typed text, ranks them and splits a found line for bold display.
 * A scan is built once per search text and Step is called until it answers false. Each Step
 * matches a slice of rows, sorts the new matches and merges them into the ranked list, so
 * Matches() is in display order between calls.
 */
#include "foundation/grid_search.h"

#include <algorithm>
#include <iterator>

#include "foundation/text_rules.h"

namespace kovra {

std::string ProcuraKey(std::string_view typed) {
    return UpperText(Trim(typed));
}

bool MatchProcura(std::string_view key, std::string_view rowText, int32_t row, ProcuraMatch& out) {
    if (key.empty()) return false;
    std::string text = UpperText(Trim(rowText));
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return false;
    const bool startsWord = at == 0 || text[at - 1] == ' ';
    out.Row = row;
    out.Position = static_cast<int32_t>(at);
    out.Length = static_cast<int32_t>(key.size());
    // Takes one byte beyond the match and trims it: for the key "ANA", "ANA MARIA" yields "ANA "
    // and matches, while "ANAIS" yields "ANAI" and does not. Only the first occurrence in the row
    // is judged.
    out.WholeWord = startsWord && Trim(std::string_view(text).substr(at, key.size() + 1)) == key;
    out.Text = std::move(text);
    return true;
}

namespace {

bool ComesBefore(const ProcuraMatch& a, const ProcuraMatch& b) {
    if (a.WholeWord != b.WholeWord) return a.WholeWord;
    return a.Position < b.Position;
}

}  // namespace

void OrderProcuraMatches(std::vector<ProcuraMatch>& matches) {
    std::stable_sort(matches.begin(), matches.end(), ComesBefore);
}

// The runs are views into match.Text, so the match must outlive them and stay unchanged. Position
// and length are cut to the text, which keeps substr within its range.
ProcuraLineRuns SplitProcuraLine(const ProcuraMatch& match) {
    const std::string_view text = match.Text;
    const std::size_t at =
        std::min<std::size_t>(static_cast<std::size_t>(match.Position), text.size());
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::size_t>(match.Length), text.size() - at);
    return {text.substr(0, at), text.substr(at, length), text.substr(at + length)};
}

tProcuraScan::tProcuraScan(std::string_view typed, int32_t rowCount, RowText rowText)
    : key_(ProcuraKey(typed)), rowCount_(std::max(rowCount, 0)), rowText_(std::move(rowText)) {
    // An empty key finishes the scan at once, so no row text is ever requested.
    if (key_.empty()) stopped_ = true;
}

bool tProcuraScan::Step(int32_t rows) {
    if (Finished()) return false;
    // At least one row is scanned per call, so a loop on Step makes progress even when rows is 0
    // or negative.
    const int32_t end = std::min(rowCount_, next_ + std::max(rows, 1));
    const auto ordered = static_cast<std::ptrdiff_t>(matches_.size());
    for (; next_ < end; ++next_) {
        ProcuraMatch match;
        if (MatchProcura(key_, rowText_(next_), next_, match)) matches_.push_back(std::move(match));
    }
    // The new matches come after the earlier rows among equals: order them and merge.
    std::vector<ProcuraMatch> fresh(std::make_move_iterator(matches_.begin() + ordered),
                                    std::make_move_iterator(matches_.end()));
    // Drops the moved-from tail, leaving just the matches that were already ranked.
    matches_.resize(static_cast<std::size_t>(ordered));
    OrderProcuraMatches(fresh);
    std::vector<ProcuraMatch> merged;
    merged.reserve(matches_.size() + fresh.size());
    // On ties merge takes from the first range, so the earlier matches must be passed first to
    // keep equal rows in grid order.
    std::merge(std::make_move_iterator(matches_.begin()), std::make_move_iterator(matches_.end()),
               std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()),
               std::back_inserter(merged), ComesBefore);
    matches_.swap(merged);
    return !Finished();
}

}  // namespace kovra

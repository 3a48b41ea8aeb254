#pragma once

// The quoted comma list: the writer of every data text and history line, and
// the readers of data texts, configuration lines and event lines. The readers
// take bytes from outside (the data server, local files) and accept any input.

#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// "v1","v2",... with every double quote, CR, LF and "|" removed from each
// value; preceded by name and "=" when name is not blank.
std::string QuotedList(std::string_view name, const std::vector<std::string>& values);

// Splits at separator. With quotes, a ' or " opens a stretch taken literally
// up to the next quote of the same kind, and that stretch ends a field that
// is kept even when empty. Other empty fields are kept only with keepEmpty.
std::vector<std::string> SplitFields(std::string_view text, char separator, bool keepEmpty,
                                     bool quotes);

// Item n counted from 1; empty when there is none.
std::string ListItem(const std::vector<std::string>& list, int n);

// Field n (from 1) counting every separator outside quotes, quote characters
// dropped; empty when the text has fewer fields.
std::string FieldOf(int n, std::string_view text, char separator, bool quotes);

}  // namespace kovra

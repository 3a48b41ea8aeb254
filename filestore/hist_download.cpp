/*
 * Keeps a short list of downloads and turns it into quoted lines and back. Key follows the current
 * sort mode, so the same entry has a different key text in each mode. ToLines writes CPF, name and
 * time in the order FromLine reads them, so the two must change together.
 */
#include "filestore/hist_download.h"

#include "foundation/comma_list.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

using Self = tMovListaQdArqDivStoreHistDownLoad;
using Entry = tRegQdArqDivStoreHistDownLoad;

namespace {

std::string Cut(std::string_view text, std::size_t capacity) {
    return std::string(text.substr(0, capacity));
}

std::string WhenKey(double when) {
    return DateText(true, when) + TimeText(true, when);
}

}  // namespace

Self::tMovListaQdArqDivStoreHistDownLoad() {
    SetSortMode(kByWhen);
}

void Self::AddDownload(std::string_view cpf, std::string_view name) {
    AddDownload(cpf, name, NowDateTime());
}

void Self::AddDownload(std::string_view cpf, std::string_view name, double when) {
    if (Count() >= kMaxEntries) {
        // The oldest entry stands first only in time order, so the list takes that order for the
        // delete and then returns to the mode it had.
        const int previous = SortMode();
        SetSortMode(kByWhen);
        Delete(1);
        SetSortMode(previous);
    }
    AddSorted(
        Entry{Cut(Trim(cpf), Entry::kCpfCapacity), Cut(Trim(name), Entry::kNomeCapacity), when});
}

std::vector<std::string> Self::ToLines() const {
    std::vector<std::string> lines;
    for (const Entry& entry : *this) {
        lines.push_back(
            QuotedList(kLineName, {Trim(entry.Cpf), Trim(entry.Nome), RealText(entry.Quando)}));
    }
    return lines;
}

void Self::FromLine(std::string_view value) {
    const auto values = SplitFields(value, ',', false, true);
    AddSorted(Entry{Cut(ListItem(values, 1), Entry::kCpfCapacity),
                    Cut(ListItem(values, 2), Entry::kNomeCapacity),
                    RealFromText(ListItem(values, 3))});
}

std::string Self::Key(const Entry& entry) const {
    switch (SortMode()) {
        case kByWhen:
            // The name settles the order of two downloads made in the same second.
            return WhenKey(entry.Quando) + UpperText(entry.Nome);
        case kByCpf:
            return entry.Cpf + WhenKey(entry.Quando);
        case kByName:
            return UpperText(entry.Nome) + WhenKey(entry.Quando);
        default:
            return {};
    }
}

}  // namespace kovra

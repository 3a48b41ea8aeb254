// Key order of tBlocoDados: lookups by key, the Shell sort, and moving records in place.
// Keys compare byte-wise (unsigned), which is how std::string compares.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "protocol/data_block.h"

namespace kovra {

namespace {

// Longer keys are cut when a record is taken out to be sorted.
constexpr size_t kSortKeyLength = 255;
constexpr std::array<int32_t, 8> kShellGaps = {99, 65, 33, 17, 9, 5, 3, 1};
// Below this many records the halving stops and the rest is scanned in order.
constexpr int32_t kScanSpan = 10;

bool Matches(const std::string& key, std::string_view text, bool prefixOnly) {
    return prefixOnly ? std::string_view(key).starts_with(text) : key == text;
}

}  // namespace

void tBlocoDados::SwapRecords(int32_t a, int32_t b) {
    std::swap_ranges(RecordAt(a), RecordAt(a) + recordSize_, RecordAt(b));
}

int32_t tBlocoDados::ScanFrom(int32_t lo, int32_t hi, std::string_view text, bool prefixOnly) {
    for (int32_t i = lo; i <= hi; ++i) {
        if (Matches(Key(i), text, prefixOnly)) return i;
    }
    return -1;
}

char* tBlocoDados::FindPrefix(std::string_view text) {
    current_ = 0;
    int32_t lo = 0;
    int32_t hi = count_ - 1;
    while (hi - lo > kScanSpan) {
        const int32_t mid = lo + (hi - lo) / 2;
        const std::string key = Key(mid);
        if (text > std::string_view(key).substr(0, text.size())) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const int32_t found = ScanFrom(lo, hi, text, true);
    if (found < 0) return nullptr;
    current_ = found;
    return RecordAt(found);
}

// With duplicate keys the halving may stop on any of them.
char* tBlocoDados::FindKey(std::string_view text) {
    current_ = 0;
    int32_t lo = 0;
    int32_t hi = count_ - 1;
    while (hi - lo > kScanSpan) {
        const int32_t mid = lo + (hi - lo) / 2;
        const std::string key = Key(mid);
        if (key == text) {
            current_ = mid;
            return RecordAt(mid);
        }
        if (text > std::string_view(key)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const int32_t found = ScanFrom(lo, hi, text, false);
    if (found < 0) return nullptr;
    current_ = found;
    return RecordAt(found);
}

void tBlocoDados::SetSortMode(int32_t m) {
    if (m == sortMode_) return;
    sortMode_ = m;
    Sort();
}

// No hook runs: records only change places.
void tBlocoDados::Sort() {
    if (count_ == 0) return;
    std::vector<char> taken(static_cast<size_t>(recordSize_));
    for (const int32_t gap : kShellGaps) {
        if (count_ < gap + 1) continue;
        for (int32_t i = gap; i < count_; ++i) {
            std::memcpy(taken.data(), RecordAt(i), taken.size());
            const std::string key = Key(i).substr(0, kSortKeyLength);
            int32_t j = i;
            while (j >= gap && key < Key(j - gap)) {
                std::memcpy(RecordAt(j), RecordAt(j - gap), taken.size());
                j -= gap;
            }
            std::memcpy(RecordAt(j), taken.data(), taken.size());
        }
    }
}

// Used after a record's key fields were edited in place.
int32_t tBlocoDados::Reposition(const void* record, int32_t at, bool copyFirst) {
    if (at < 0 || at >= count_) return -1;
    if (copyFirst && record != nullptr) {
        std::memcpy(RecordAt(at), record, static_cast<size_t>(recordSize_));
    }
    const std::string key = Key(at);
    int32_t pos = at;
    if (pos > 0 && Key(pos - 1) > key) {
        while (pos > 0 && Key(pos - 1) > key) {
            SwapRecords(pos - 1, pos);
            --pos;
        }
    } else {
        while (pos < count_ - 1 && Key(pos + 1) < key) {
            SwapRecords(pos, pos + 1);
            ++pos;
        }
    }
    return pos;
}

void tBlocoDados::MoveBlock(int32_t from, int32_t to, int32_t n) {
    if (from == to || from < 0 || from >= count_ || n <= 0) return;
    n = std::min(n, count_ - from);
    to = std::clamp(to, 0, count_ - n);
    if (to == from) return;
    const int64_t size = recordSize_;
    if (to < from) {
        std::rotate(RecordAt(to), RecordAt(from), RecordAt(from) + n * size);
    } else {
        std::rotate(RecordAt(from), RecordAt(from) + n * size, RecordAt(to) + n * size);
    }
}

}  // namespace kovra

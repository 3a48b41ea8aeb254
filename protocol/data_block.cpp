// Storage, appends and removals of tBlocoDados. Search and ordering live in
// data_block_order.cpp.
#include "protocol/data_block.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "protocol/out_of_memory.h"

namespace kovra {

tBlocoDados::tBlocoDados(int32_t recordSize) : recordSize_(std::max(recordSize, 0)) {
    if (!Reallocate(1, false)) FailAllocation();
}

tBlocoDados::~tBlocoDados() {
    std::free(data_);
}

void tBlocoDados::Clear() {
    SetCount(0);
}

void tBlocoDados::Added(char* record) {
    OnAdded(record);
}

void tBlocoDados::Removing(char* record) {
    OnRemoving(record);
}

void tBlocoDados::OnAdded(char*) {}

void tBlocoDados::OnRemoving(char*) {}

namespace {

// Buffers that are sized per message (frames, pieces of files) shrink and grow back all
// the time; giving the memory back only when most of a large allocation is idle spares
// a reallocation and a zero-fill per message.
bool WorthShrinking(int64_t need, int64_t allocated) {
    constexpr int64_t kKeepAllocation = int64_t{1} << 20;
    return need == 0 || (allocated > kKeepAllocation && need < allocated / 4);
}

}  // namespace

// Every byte of the allocation past the records in use is kept zero (or, after the
// uninitialised paths, zeroed before a record there is handed out), so growing the
// capacity or the count never exposes old bytes.
bool tBlocoDados::Reallocate(int32_t capacity, bool withSlack) {
    const int64_t need = static_cast<int64_t>(capacity) * recordSize_;
    if (capacity < 0 || need < 0 || need > kMaxStorageBytes) return false;
    if (need > allocated_) {
        int64_t target = need;
        if (withSlack) target = std::max(need, std::min(kMaxStorageBytes, allocated_ * 3 / 2));
        auto* grown = static_cast<char*>(std::realloc(data_, static_cast<size_t>(target)));
        if (grown == nullptr) return false;
        std::memset(grown + allocated_, 0, static_cast<size_t>(target - allocated_));
        data_ = grown;
        allocated_ = target;
    } else if (need < allocated_ && !withSlack && WorthShrinking(need, allocated_)) {
        if (need == 0) {
            std::free(data_);
            data_ = nullptr;
        } else {
            auto* shrunk = static_cast<char*>(std::realloc(data_, static_cast<size_t>(need)));
            if (shrunk != nullptr) data_ = shrunk;
        }
        allocated_ = data_ == nullptr ? 0 : need;
        unzeroedEnd_ = std::min(unzeroedEnd_, allocated_);
    }
    capacity_ = capacity;
    return true;
}

// The caller goes on with an empty block; the records' references are released first.
void tBlocoDados::FailAllocation() {
    SetCount(0);
    std::free(data_);
    data_ = nullptr;
    allocated_ = 0;
    unzeroedEnd_ = 0;
    capacity_ = 0;
    count_ = 0;
    ReportOutOfMemory();
}

void tBlocoDados::SetCapacity(int32_t n) {
    if (n <= 0 || n == capacity_) return;
    if (n < count_) SetCount(n);
    if (!Reallocate(n, false)) FailAllocation();
}

void tBlocoDados::SetRecordSize(int32_t n) {
    if (n < 0 || n == recordSize_) return;
    SetCount(0);
    std::free(data_);
    data_ = nullptr;
    allocated_ = 0;
    unzeroedEnd_ = 0;
    recordSize_ = n;
    if (!Reallocate(capacity_, false)) FailAllocation();
}

void tBlocoDados::SetCount(int32_t n) {
    n = std::clamp(n, 0, capacity_);
    if (n < count_) {
        if (recordSize_ >= 4) {
            for (int32_t i = n; i < count_; ++i) {
                // A failing hook must not keep the remaining records alive.
                try {
                    Removing(RecordAt(i));
                } catch (...) {
                }
            }
        }
        const int64_t dropped = static_cast<int64_t>(count_ - n) * recordSize_;
        if (data_ != nullptr) std::memset(RecordAt(n), 0, static_cast<size_t>(dropped));
    } else if (n > count_) {
        ZeroFrom(count_, n);
    }
    count_ = n;
}

void tBlocoDados::Resize(int32_t n) {
    SetCapacity(n);
    SetCount(n);
}

// Zeroes what the uninitialised paths left between the records count and upTo.
void tBlocoDados::ZeroFrom(int32_t count, int32_t upTo) {
    const int64_t from = static_cast<int64_t>(count) * recordSize_;
    if (unzeroedEnd_ <= from || data_ == nullptr) return;
    const int64_t to = std::min(unzeroedEnd_, static_cast<int64_t>(upTo) * recordSize_);
    std::memset(data_ + from, 0, static_cast<size_t>(to - from));
    if (to == unzeroedEnd_) unzeroedEnd_ = 0;
}

void tBlocoDados::SetCountUninitialized(int32_t n) {
    n = std::clamp(n, 0, capacity_);
    if (n < count_ && recordSize_ >= 4) {
        for (int32_t i = n; i < count_; ++i) {
            try {
                Removing(RecordAt(i));
            } catch (...) {
            }
        }
    }
    unzeroedEnd_ = std::max(unzeroedEnd_, static_cast<int64_t>(std::max(n, count_)) * recordSize_);
    count_ = n;
}

void tBlocoDados::ResizeUninitialized(int32_t n) {
    if (n < count_) SetCountUninitialized(n);
    SetCapacity(n);
    SetCountUninitialized(n);
}

char* tBlocoDados::At(int32_t i) {
    if (i < 0 || i >= count_ || data_ == nullptr) return nullptr;
    return RecordAt(i);
}

const char* tBlocoDados::At(int32_t i) const {
    return const_cast<tBlocoDados*>(this)->At(i);
}

// Appends one zero record without calling any hook; answers its position or -1.
int32_t tBlocoDados::AppendZero() {
    if (count_ + 1 > capacity_) {
        const int32_t step = growBy_ > 0 ? growBy_ : 1;
        const int64_t wanted = static_cast<int64_t>(capacity_) + step;
        if (wanted > INT32_MAX || !Reallocate(static_cast<int32_t>(wanted), true)) {
            FailAllocation();
            return -1;
        }
    }
    std::memset(RecordAt(count_), 0, static_cast<size_t>(recordSize_));
    if (unzeroedEnd_ <= static_cast<int64_t>(count_ + 1) * recordSize_) unzeroedEnd_ = 0;
    return count_++;
}

int32_t tBlocoDados::AddBytes(const void* bytes, int32_t length, bool ordered) {
    int32_t pos = AppendZero();
    if (pos < 0) return -1;
    if (bytes != nullptr && length > 0) {
        std::memcpy(RecordAt(pos), bytes, static_cast<size_t>(std::min(recordSize_, length)));
    }
    if (ordered && bytes != nullptr) {
        const std::string key = Key(pos);
        while (pos > 0 && key < Key(pos - 1)) {
            SwapRecords(pos - 1, pos);
            --pos;
        }
    }
    Added(RecordAt(pos));
    return pos;
}

bool tBlocoDados::Delete(int32_t i) {
    if (i < 0 || i >= count_) return false;
    Removing(RecordAt(i));
    const int64_t after = static_cast<int64_t>(count_ - 1 - i) * recordSize_;
    std::memmove(RecordAt(i), RecordAt(i + 1), static_cast<size_t>(after));
    --count_;
    std::memset(RecordAt(count_), 0, static_cast<size_t>(recordSize_));
    return true;
}

void tBlocoDados::DeleteRange(int32_t first, int32_t last, int32_t& removed) {
    removed = 0;
    if (first < 0 || first >= count_ || last < first) return;
    last = std::min(last, count_ - 1);
    for (int32_t i = first; i <= last; ++i)
        Removing(RecordAt(i));
    const int32_t length = last - first + 1;
    const int64_t after = static_cast<int64_t>(count_ - 1 - last) * recordSize_;
    std::memmove(RecordAt(first), RecordAt(last + 1), static_cast<size_t>(after));
    count_ -= length;
    std::memset(RecordAt(count_), 0, static_cast<size_t>(length) * recordSize_);
    removed = length;
}

void tBlocoDados::CopyTo(tBlocoDados& target) const {
    const int32_t n = count_;  // the target may be this very block
    for (int32_t i = 0; i < n; ++i)
        target.Receive(At(i));
}

char* tBlocoDados::Receive(const char* record) {
    const int32_t pos = AddBytes(record, recordSize_, false);
    return pos < 0 ? nullptr : At(pos);
}

std::string tBlocoDados::Key(int32_t i) const {
    char text[16];
    std::snprintf(text, sizeof text, "%9d", i);
    return text;
}

int32_t tBlocoDados::Append(const void* record) {
    return AddBytes(record, recordSize_, false);
}

int32_t tBlocoDados::AddSorted(const void* record) {
    return AddBytes(record, recordSize_, true);
}

char* tBlocoDados::AddNew() {
    const int32_t pos = AddBytes(nullptr, 0, false);
    return pos < 0 ? nullptr : At(pos);
}

// The hook runs once, on the record at its final place with its final bytes.
int32_t tBlocoDados::InsertAt(const void* record, int32_t at) {
    if (count_ == 0 || at >= count_) return Append(record);
    if (at < 0) return -1;
    if (AppendZero() < 0) return -1;
    const int64_t moved = static_cast<int64_t>(count_ - 1 - at) * recordSize_;
    std::memmove(RecordAt(at + 1), RecordAt(at), static_cast<size_t>(moved));
    if (record != nullptr) {
        std::memcpy(RecordAt(at), record, static_cast<size_t>(recordSize_));
    } else {
        std::memset(RecordAt(at), 0, static_cast<size_t>(recordSize_));
    }
    Added(RecordAt(at));
    return at;
}

}  // namespace kovra

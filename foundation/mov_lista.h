#pragma once

// tMovLista: the general ordered list of the system. Records are addressed by
// position from 1 and copied in and out whole; a derived list supplies the
// sort key (Key, which may look at SortMode) and manages what its records own
// through the Added and Removing hooks.
//
// Each record is its own heap object, so a record obtained by NodeAt keeps
// its identity (and its payload) while other records are inserted, deleted or
// moved; it goes only when it is itself deleted or the list is cleared.
//
// Hook rules: Added may fire more than once for one record (AddSorted calls it
// twice, Sort once more per record), so it must be idempotent. Exceptions from
// Removing are swallowed, so a failing hook never stops a removal; exceptions
// from Added reach the caller. A derived list whose Removing hook releases
// something must call Clear() in its own destructor: the base destructor
// cannot reach the derived hook.
//
// Not synchronized. Callers that share a list between threads wrap compound
// operations in Mutex().Wait() / Mutex().Release().

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/qv_mutex.h"
#include "foundation/shell_sort.h"
#include "foundation/text_rules.h"

namespace kovra {

template <typename Record>
class tListaShellSort;

template <typename Record>
class tMovLista {
  public:
    using RecordType = Record;

    tMovLista() = default;
    // Adopts records prepared by the creator, in order; no hook fires.
    explicit tMovLista(std::vector<Record> chain) {
        for (Record& record : chain)
            nodes_.push_back(std::make_unique<Record>(std::move(record)));
    }
    virtual ~tMovLista() = default;
    tMovLista(const tMovLista&) = delete;
    tMovLista& operator=(const tMovLista&) = delete;

    int Count() const { return static_cast<int>(nodes_.size()); }
    int Current() const { return current_; }
    static constexpr int RecordSize() { return static_cast<int>(sizeof(Record)); }
    tQvMutex& Mutex() const { return mutex_; }

    // Adding.
    virtual Record* AddNew() { return Append(std::make_unique<Record>()); }
    virtual Record* AddCopy(const Record& source) {
        return Append(std::make_unique<Record>(source));
    }
    // A position below 1 is 1. Answers the record at position, or none when
    // position lies beyond the new end (the copy is then appended).
    virtual Record* InsertAt(int position, const Record& source) {
        position = std::max(position, 1);
        AddCopy(source);
        if (position < Count()) {
            auto last = std::move(nodes_.back());
            nodes_.pop_back();
            nodes_.insert(nodes_.begin() + (position - 1), std::move(last));
        }
        return NodeAt(position);
    }
    // After every record of an equal key.
    virtual Record* AddSorted(const Record& source) {
        const std::string key = Key(source);
        int position = 1;
        while (position <= Count() && !(KeyAt(position) > key))
            ++position;
        Record* record = position <= Count() ? InsertAt(position, source) : AddCopy(source);
        Added(*record);
        return record;
    }
    virtual Record* Receive(const Record& record) { return AddCopy(record); }

    // Reading and writing by position; Current becomes position either way.
    virtual bool Get(int position, Record& buffer) {
        current_ = position;
        if (!InRange(position)) return false;
        buffer = *nodes_[Index(position)];
        return true;
    }
    virtual bool Put(int position, const Record& buffer) {
        current_ = position;
        if (!InRange(position)) return false;
        *nodes_[Index(position)] = buffer;
        return true;
    }
    Record* NodeAt(int position) const {
        return InRange(position) ? nodes_[Index(position)].get() : nullptr;
    }
    // The record n places after record; none past the end.
    Record* Advance(const Record* record, int n) const {
        const int position = IndexOf(record);
        return position == 0 ? nullptr : NodeAt(position + std::max(n, 0));
    }
    Record* Next(const Record* record) const { return Advance(record, 1); }
    int IndexOf(const Record* record) const {
        if (!record) return 0;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].get() == record) return static_cast<int>(i) + 1;
        }
        return 0;
    }

    // Removing. Current does not change.
    virtual bool Delete(int position) {
        if (!InRange(position)) return false;
        CallRemoving(*nodes_[Index(position)]);
        nodes_.erase(nodes_.begin() + Index(position));
        return true;
    }
    virtual void Clear() {
        for (auto& node : nodes_)
            CallRemoving(*node);
        nodes_.clear();
    }

    // Compares the text field of each record with text, ASCII letters
    // case-insensitively; leaves the match (or the last record) in buffer.
    virtual bool Locate(Record& buffer, std::string_view text, std::string Record::*field) {
        const std::string wanted = AsciiUpperText(text);
        for (int position = 1; position <= Count(); ++position) {
            Get(position, buffer);
            const std::string& value = buffer.*field;
            if (value.size() == wanted.size() && AsciiUpperText(value) == wanted) return true;
        }
        return false;
    }
    virtual void CopyTo(tMovLista& target) const {
        const int count = Count();  // target may be this list
        for (int position = 1; position <= count; ++position)
            target.Receive(*NodeAt(position));
    }
    virtual std::string Key(const Record&) const { return std::string(); }

    // Order.
    int SortMode() const { return sortMode_; }
    void SetSortMode(int mode) {
        if (mode == sortMode_) return;
        sortMode_ = mode;
        Sort();
    }
    void Sort();
    // Puts buffer at position, then moves it among its neighbours to its
    // sorted place (an equal neighbour stops it); answers where it ends.
    Record* Reposition(int position, const Record& buffer);
    void MoveBlock(int from, int to, int n);

    // Hooks.
    virtual void Added(Record& record) { OnAdded(record); }
    virtual void Removing(Record& record) { OnRemoving(record); }
    virtual void OnAdded(Record&) {}
    virtual void OnRemoving(Record&) {}

    // Iteration in list order.
    class Iterator {
      public:
        using Inner = typename std::vector<std::unique_ptr<Record>>::const_iterator;
        explicit Iterator(Inner inner) : inner_(inner) {}
        Record& operator*() const { return **inner_; }
        Record* operator->() const { return inner_->get(); }
        Iterator& operator++() {
            ++inner_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return inner_ == other.inner_; }
        bool operator!=(const Iterator& other) const { return inner_ != other.inner_; }

      private:
        Inner inner_;
    };
    Iterator begin() const { return Iterator(nodes_.begin()); }
    Iterator end() const { return Iterator(nodes_.end()); }

  protected:
    std::string KeyAt(int position) const { return Key(*NodeAt(position)); }

  private:
    friend class tListaShellSort<Record>;

    bool InRange(int position) const { return position >= 1 && position <= Count(); }
    static std::size_t Index(int position) { return static_cast<std::size_t>(position - 1); }

    Record* Append(std::unique_ptr<Record> node) {
        Record* record = node.get();
        nodes_.push_back(std::move(node));
        current_ = Count();
        Added(*record);
        return record;
    }
    void CallRemoving(Record& record) {
        try {
            Removing(record);
        } catch (...) {
            // A failing hook must not stop a removal.
        }
    }

    std::vector<std::unique_ptr<Record>> nodes_;
    int sortMode_ = 0;
    int current_ = 0;
    mutable tQvMutex mutex_;
};

// Sorts a list through its records' indexes, with the list's Key.
template <typename Record>
class tListaShellSort : public tShellSort {
  public:
    tListaShellSort(std::vector<std::size_t>& indexes, const tMovLista<Record>& list)
        : tShellSort(indexes.data(), sizeof(std::size_t), static_cast<int>(indexes.size())),
          list_(list) {}
    std::string KeyOf(int i) override {
        const std::size_t index = *static_cast<std::size_t*>(ElementAt(i));
        return list_.Key(*list_.nodes_[index]);
    }

  private:
    const tMovLista<Record>& list_;
};

template <typename Record>
void tMovLista<Record>::Sort() {
    if (Count() < 2) return;
    std::vector<std::size_t> indexes(nodes_.size());
    for (std::size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = i;
    tListaShellSort<Record>(indexes, *this).Sort();
    std::vector<std::unique_ptr<Record>> sorted;
    sorted.reserve(nodes_.size());
    for (std::size_t index : indexes)
        sorted.push_back(std::move(nodes_[index]));
    nodes_.swap(sorted);
    // The records were put back in a new order: let the hooks see them again.
    for (auto& node : nodes_)
        Added(*node);
}

template <typename Record>
Record* tMovLista<Record>::Reposition(int position, const Record& buffer) {
    if (!Put(position, buffer)) return nullptr;
    const std::string key = Key(buffer);
    int k = position;
    while (k > 1 && KeyAt(k - 1) > key) {
        std::swap(nodes_[Index(k - 1)], nodes_[Index(k)]);
        --k;
    }
    while (k < Count() && KeyAt(k + 1) < key) {
        std::swap(nodes_[Index(k + 1)], nodes_[Index(k)]);
        ++k;
    }
    return NodeAt(k);
}

template <typename Record>
void tMovLista<Record>::MoveBlock(int from, int to, int n) {
    if (n < 1) return;
    if (to + n > Count()) to = Count() - n + 1;
    if (to == from || !InRange(from) || !InRange(to)) return;
    n = std::min(n, Count() - from + 1);
    std::vector<std::unique_ptr<Record>> block;
    for (int i = 0; i < n; ++i)
        block.push_back(std::move(nodes_[Index(from) + i]));
    nodes_.erase(nodes_.begin() + Index(from), nodes_.begin() + Index(from) + n);
    const std::size_t at = std::min(Index(to), nodes_.size());
    nodes_.insert(nodes_.begin() + at, std::make_move_iterator(block.begin()),
                  std::make_move_iterator(block.end()));
}

}  // namespace kovra

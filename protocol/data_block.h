// tBlocoDados: the contiguous, growable array of fixed-size records that carries every
// buffer of the wire layer and is the base of every in-memory table.
//
// Records are runs of RecordSize() bytes addressed by position from 0. A derived class may
// keep references (texts, objects) inside its records; it releases them in OnRemoving and,
// because a base destructor cannot reach derived hooks, calls Clear() in its own destructor.
// Derived classes that keep an order compute a text key per record in Key().
//
// Thread rules: none of its own. Whoever shares a block between threads guards it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovra {

class tBlocoDados {
  public:
    // The largest storage a block will hold; offsets inside a block are 32-bit.
    static constexpr int64_t kMaxStorageBytes = INT32_MAX;
    static constexpr int32_t kDefaultGrowBy = 100;

    explicit tBlocoDados(int32_t recordSize);
    virtual ~tBlocoDados();
    tBlocoDados(const tBlocoDados&) = delete;
    tBlocoDados& operator=(const tBlocoDados&) = delete;

    int32_t RecordSize() const { return recordSize_; }
    int32_t Capacity() const { return capacity_; }
    int32_t Count() const { return count_; }
    int32_t SortMode() const { return sortMode_; }
    int32_t Current() const { return current_; }
    int32_t GrowBy() const { return growBy_; }
    void SetGrowBy(int32_t n) { growBy_ = n; }
    char* Data() { return data_; }
    const char* Data() const { return data_; }

    virtual void Clear();
    virtual void Added(char* record);
    virtual void Removing(char* record);
    virtual void OnAdded(char* record);
    virtual void OnRemoving(char* record);
    // Answers the record's final position, or -1 when the storage could not grow.
    virtual int32_t AddBytes(const void* bytes, int32_t length, bool ordered);
    virtual bool Delete(int32_t i);
    virtual void DeleteRange(int32_t first, int32_t last, int32_t& removed);
    virtual void CopyTo(tBlocoDados& target) const;
    virtual char* Receive(const char* record);
    virtual std::string Key(int32_t i) const;

    void SetCapacity(int32_t n);
    void SetRecordSize(int32_t n);
    void SetCount(int32_t n);
    void Resize(int32_t n);
    // For byte buffers whose every byte is written before it is read (frames, pieces
    // of files): like SetCount and Resize, except that the records dropped are not
    // zeroed and the records added hold whatever the storage held. Growing the
    // allocation itself, and every other way of adding records, still give zeros.
    void SetCountUninitialized(int32_t n);
    void ResizeUninitialized(int32_t n);

    char* At(int32_t i);
    const char* At(int32_t i) const;
    int32_t Append(const void* record);
    int32_t AddSorted(const void* record);
    char* AddNew();
    int32_t InsertAt(const void* record, int32_t at);

    char* FindPrefix(std::string_view text);
    char* FindKey(std::string_view text);
    void SetSortMode(int32_t m);
    void Sort();
    // Answers the final position, or -1 when `at` is not a record.
    int32_t Reposition(const void* record, int32_t at, bool copyFirst);
    void MoveBlock(int32_t from, int32_t to, int32_t n);

  private:
    char* RecordAt(int32_t i) { return data_ + static_cast<int64_t>(i) * recordSize_; }
    bool Reallocate(int32_t capacity, bool withSlack);
    void FailAllocation();
    int32_t AppendZero();
    void SwapRecords(int32_t a, int32_t b);
    int32_t ScanFrom(int32_t lo, int32_t hi, std::string_view text, bool prefixOnly);

    int32_t recordSize_ = 0;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    int32_t sortMode_ = 0;
    int32_t current_ = 0;
    int32_t growBy_ = kDefaultGrowBy;
    char* data_ = nullptr;
    // Bytes really allocated; appends over-allocate so that byte buffers grow in amortised time.
    int64_t allocated_ = 0;
    // The uninitialised paths may leave bytes past the records in use up to here; past
    // it (and past the records) every allocated byte is zero.
    int64_t unzeroedEnd_ = 0;
    void ZeroFrom(int32_t count, int32_t upTo);
};

}  // namespace kovra

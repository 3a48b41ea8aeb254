// The grid's view of a data block. A record-block table copies records with
// its own CopyRecord (texts included) and its copies are released through its
// removal hook; a plain block's copies are byte copies that own nothing.
#include <cstring>
#include <vector>

#include "dataclient/record_block.h"
#include "dataclient/record_header.h"
#include "protocol/data_block.h"
#include "uikit/grid_data.h"

namespace kovra {
namespace {

// A record buffer outside the block, sized by RecordSize() and zero-filled. While owned_ is set,
// the destructor hands the bytes to block_.Removing, so the block must outlive the records made
// from it.
class tGradeRegistroBloco : public tGradeRegistro {
  public:
    tGradeRegistroBloco(tBlocoDados& block, bool owned)
        : block_(block), bytes_(static_cast<std::size_t>(block.RecordSize()), '\0') {
        owned_ = owned;
    }
    ~tGradeRegistroBloco() override {
        if (owned_ && bytes_.size() >= 4) block_.Removing(bytes_.data());
    }
    void* Record() override { return bytes_.data(); }

  private:
    tBlocoDados& block_;
    std::vector<char> bytes_;
};

class tGradeDadosBloco : public tGradeDados {
  public:
    // The cast is done once. A plain block leaves table_ null, and the later choices between
    // CopyRecord and memcpy, or between handle and bytes, rest on that.
    explicit tGradeDadosBloco(tBlocoDados& block)
        : block_(block), table_(dynamic_cast<tBlocoRegClienteBC*>(&block)) {}

    int32_t Count() const override { return block_.Count(); }
    void* At(int32_t i) override { return block_.At(i); }
    int32_t SortMode() const override { return block_.SortMode(); }
    void SetSortMode(int32_t mode) override { block_.SetSortMode(mode); }

    std::unique_ptr<tGradeRegistro> NewRecord() override {
        auto record = std::make_unique<tGradeRegistroBloco>(block_, true);
        // The record goes through Added before the caller sees it and starts out owned, so
        // dropping it without a successful Store runs Removing on it.
        block_.Added(static_cast<char*>(record->Record()));
        return record;
    }
    std::unique_ptr<tGradeRegistro> CopyOf(int32_t i) override {
        const char* source = block_.At(i);
        if (source == nullptr) return nullptr;
        auto copy = std::make_unique<tGradeRegistroBloco>(block_, table_ != nullptr);
        char* bytes = static_cast<char*>(copy->Record());
        if (table_ != nullptr) {
            table_->CopyRecord(source, bytes);
        } else {
            std::memcpy(bytes, source, static_cast<std::size_t>(block_.RecordSize()));
        }
        return copy;
    }
    int32_t Store(tGradeRegistro& record, bool sorted) override {
        const int32_t at =
            sorted ? block_.AddSorted(record.Record()) : block_.Append(record.Record());
        // On success the record gives up ownership, or its destructor would run Removing on
        // contents the block now holds. A negative position leaves it owned, so a record that was
        // not stored is still released.
        if (at >= 0) record.Disown();
        return at;
    }
    // Overwrites the stored record in place and only then moves it, since Reposition is given the
    // pointer inside the block. The working copy keeps its ownership and is released on its own.
    // The answer is -1 when i has no record, and i itself when no sorting is asked.
    int32_t Replace(int32_t i, tGradeRegistro& copy, bool sorted) override {
        char* target = block_.At(i);
        if (target == nullptr) return -1;
        if (table_ != nullptr) {
            table_->CopyRecord(static_cast<const char*>(copy.Record()), target);
        } else {
            std::memcpy(target, copy.Record(), static_cast<std::size_t>(block_.RecordSize()));
        }
        return sorted ? block_.Reposition(target, i, false) : i;
    }
    void RemoveRange(int32_t first, int32_t last) override {
        int32_t removed = 0;
        if (table_ != nullptr) {
            table_->RemoveLocalRange(first, last, removed);
        } else {
            block_.DeleteRange(first, last, removed);
        }
    }

    // A record-block table finds a stored record by its handle; anything
    // else by its bytes.
    std::any Mark(int32_t i) const override {
        const char* record = block_.At(i);
        if (record == nullptr) return {};
        // The type put into the any tells Find how to search: int32_t for a handle, a char vector
        // for bytes. A table record whose handle is 0 or less falls back to its bytes.
        if (table_ != nullptr && record_header::Handle(record) > 0)
            return record_header::Handle(record);
        return std::vector<char>(record, record + block_.RecordSize());
    }
    int32_t Find(const std::any& mark) const override {
        // An int32_t mark comes from Mark only when table_ is set, so a mark must return to the
        // data that made it. An empty mark matches neither type and ends as -1.
        if (const int32_t* handle = std::any_cast<int32_t>(&mark))
            return table_->PositionOfHandle(*handle);
        const auto* bytes = std::any_cast<std::vector<char>>(&mark);
        if (bytes == nullptr || bytes->size() != static_cast<std::size_t>(block_.RecordSize()))
            return -1;
        // The first equal record wins: if records 2 and 5 hold the same bytes, a mark taken from 5
        // finds 2. A record whose bytes changed since the mark no longer matches it.
        for (int32_t i = 0; i < block_.Count(); ++i) {
            if (std::memcmp(block_.At(i), bytes->data(), bytes->size()) == 0) return i;
        }
        return -1;
    }

    tBlocoRegClienteBC* Table() override { return table_; }

  private:
    tBlocoDados& block_;
    tBlocoRegClienteBC* table_;
};

}  // namespace

std::unique_ptr<tGradeDados> GradeDadosDoBloco(tBlocoDados& block) {
    return std::make_unique<tGradeDadosBloco>(block);
}

}  // namespace kovra

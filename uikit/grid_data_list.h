#pragma once
// The grid's view of an ordered list. Rows count from 0, the list from 1.
// Records keep their identity through a re-sort, so a mark is the record
// itself. Working copies are value copies of the record; a new record that
// was not stored goes through the list's removal hook.

#include <memory>

#include "foundation/mov_lista.h"
#include "uikit/grid_data.h"

namespace kovra {

template <typename R>
class tGradeDadosLista : public tGradeDados {
  public:
    explicit tGradeDadosLista(tMovLista<R>& list) : list_(list) {}

    int32_t Count() const override { return list_.Count(); }
    void* At(int32_t i) override { return list_.NodeAt(i + 1); }
    int32_t SortMode() const override { return list_.SortMode(); }
    void SetSortMode(int32_t mode) override { list_.SetSortMode(mode); }

    std::unique_ptr<tGradeRegistro> NewRecord() override {
        auto record = std::make_unique<Registro>(list_, R{}, true);
        list_.Added(record->value);
        return record;
    }
    std::unique_ptr<tGradeRegistro> CopyOf(int32_t i) override {
        const R* source = list_.NodeAt(i + 1);
        if (source == nullptr) return nullptr;
        return std::make_unique<Registro>(list_, *source, false);
    }
    int32_t Store(tGradeRegistro& record, bool sorted) override {
        const R& value = *static_cast<const R*>(record.Record());
        R* stored = sorted ? list_.AddSorted(value) : list_.AddCopy(value);
        record.Disown();
        return list_.IndexOf(stored) - 1;
    }
    int32_t Replace(int32_t i, tGradeRegistro& copy, bool sorted) override {
        const R& value = *static_cast<const R*>(copy.Record());
        if (!sorted) return list_.Put(i + 1, value) ? i : -1;
        return list_.IndexOf(list_.Reposition(i + 1, value)) - 1;
    }
    void RemoveRange(int32_t first, int32_t last) override {
        for (int32_t i = std::min(last, Count() - 1); i >= first && i >= 0; --i)
            list_.Delete(i + 1);
    }

    std::any Mark(int32_t i) const override { return static_cast<const R*>(list_.NodeAt(i + 1)); }
    int32_t Find(const std::any& mark) const override {
        const auto* record = std::any_cast<const R*>(&mark);
        return record == nullptr ? -1 : list_.IndexOf(*record) - 1;
    }

  private:
    struct Registro : tGradeRegistro {
        Registro(tMovLista<R>& list, R initial, bool owned)
            : list(list), value(std::move(initial)) {
            owned_ = owned;
        }
        ~Registro() override {
            if (owned_) list.Removing(value);
        }
        void* Record() override { return &value; }
        tMovLista<R>& list;
        R value;
    };

    tMovLista<R>& list_;
};

}  // namespace kovra

#pragma once
// What the list grid binds to: a data block (record-block tables included) or
// an ordered list, seen through one small interface. Rows are read from the
// data where they live; nothing is copied into the grid.
//
// Records outside the data (a record prepared for an include, a working copy
// for a change) are tGradeRegistro objects: one that was not stored releases
// what it owns through the data's removal hook when it goes.

#include <any>
#include <cstdint>
#include <memory>

namespace kovra {

class tBlocoDados;
class tBlocoRegClienteBC;

class tGradeRegistro {
  public:
    virtual ~tGradeRegistro() = default;
    virtual void* Record() = 0;
    // The record's contents now belong to the data (or were never its own).
    void Disown() { owned_ = false; }

  protected:
    bool owned_ = true;
};

class tGradeDados {
  public:
    virtual ~tGradeDados() = default;

    virtual int32_t Count() const = 0;
    // Record i from 0; none outside the data.
    virtual void* At(int32_t i) = 0;
    virtual int32_t SortMode() const = 0;
    // Stores the mode and re-sorts the data when it differs.
    virtual void SetSortMode(int32_t mode) = 0;

    // A zero-filled record on which the data's new-record hook ran.
    virtual std::unique_ptr<tGradeRegistro> NewRecord() = 0;
    // A working copy of record i; none outside the data.
    virtual std::unique_ptr<tGradeRegistro> CopyOf(int32_t i) = 0;
    // Puts a new record into the data (at its sorted place or at the end)
    // and answers its index.
    virtual int32_t Store(tGradeRegistro& record, bool sorted) = 0;
    // Writes the copy over record i, moves it to its sorted place when asked,
    // and answers its index.
    virtual int32_t Replace(int32_t i, tGradeRegistro& copy, bool sorted) = 0;
    // Drops records first..last from this data only.
    virtual void RemoveRange(int32_t first, int32_t last) = 0;

    // A mark of record i that finds it again after the data was re-sorted.
    virtual std::any Mark(int32_t i) const = 0;
    virtual int32_t Find(const std::any& mark) const = 0;

    // The record-block table behind the data, when it is one.
    virtual tBlocoRegClienteBC* Table() { return nullptr; }
};

std::unique_ptr<tGradeDados> GradeDadosDoBloco(tBlocoDados& block);

}  // namespace kovra

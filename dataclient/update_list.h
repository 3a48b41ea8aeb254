#pragma once
// tMovListaAtualizacaoBD: the records a database handle read by an index key,
// each with its identifier and its own copy of the record's bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/mov_lista.h"

namespace kovra {

struct tRegAtualizacaoBD {
    int32_t Id = 0;
    std::string Record;  // RecordSize bytes
};

class tMovListaAtualizacaoBD : public tMovLista<tRegAtualizacaoBD> {
  public:
    explicit tMovListaAtualizacaoBD(int32_t recordSize, bool sorted = false)
        : recordSize_(recordSize), sorted_(sorted) {}

    int32_t EntryRecordSize() const { return recordSize_; }
    void SetEntryRecordSize(int32_t size) { recordSize_ = size; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted) { sorted_ = sorted; }

    // Adds in key order when sorted, else at the end.
    tRegAtualizacaoBD* AddEntry(int32_t id, std::string_view record);

  private:
    int32_t recordSize_;
    bool sorted_;
};

}  // namespace kovra

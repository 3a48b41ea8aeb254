#pragma once
// tBlocoDadosEmpresas: a list of whole company records of "EMPRESAS" and the
// table stamp taken when it was last loaded, from which the login layer knows
// whether the list must be read again.
//
// Sort modes (keys upper-cased by the system's rule):
//   1 (default) name        2 code right-aligned in 10   3 identifier as stored
//   4 state registration    5 display name               6 state, then name
//   7 city, then name
//
// Thread rules: UI thread. A load hands control to the event pump after every
// record, so callers must not start a second load of the same list meanwhile.

#include <cstdint>
#include <functional>
#include <string>

#include "protocol/data_block.h"

namespace kovra {

class ProgressIndicator;
class tClienteBD;

class tBlocoDadosEmpresas : public tBlocoDados {
  public:
    enum SortModes : int32_t {
        kByName = 1,
        kByCode = 2,
        kByIdentifier = 3,
        kByStateRegistration = 4,
        kByDisplayName = 5,
        kByStateAndName = 6,
        kByCityAndName = 7,
    };
    static constexpr int32_t kReadBatch = 200;

    // Keeps or drops a whole company record; the integer is the load's own.
    using Filter = std::function<bool(const char* record, int32_t param)>;

    tBlocoDadosEmpresas();

    std::string Key(int32_t i) const override;

    double Stamp() const { return stamp_; }

    // Replaces the contents with the in-use records of the table that the
    // filter keeps, sorted by the sort mode, and takes the table's stamp. The
    // handle must have the company record size (else nothing is read).
    void Load(tClienteBD& handle, ProgressIndicator* progress = nullptr, const Filter& filter = {},
              int32_t param = 0);

    // The table stamp differs from the one taken at the last load.
    bool NeedsReload(tClienteBD& handle);

    // Appends a copy of the other list's records, keeping this list's order
    // unsorted until Sort().
    void AppendFrom(const tBlocoDadosEmpresas& other, int32_t i);

  private:
    double stamp_ = 0;
};

}  // namespace kovra

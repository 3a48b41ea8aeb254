#pragma once
// The compact company: code, name, display name and identifier, the company
// fields that the logged-in user carries and every conversation stores, and
// tBlocoRegKovraEmpresa, an in-memory block of them.
//
// Sort modes: 1 the code right-aligned in 10, 2 (default) the upper-cased
// name, 3 the upper-cased display name, 4 the trimmed identifier.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/data_block.h"

namespace kovra {

class tBlocoDadosEmpresas;

struct tKovraEmpresa {
    static constexpr int32_t kNameCapacity = 60;
    static constexpr int32_t kIdentifierCapacity = 14;

    int32_t Code = 0;
    std::string Name;
    std::string DisplayName;
    std::string Identifier;

    bool operator==(const tKovraEmpresa&) const = default;
};

// From a whole "EMPRESAS" record: trimmed texts cut to their capacities.
tKovraEmpresa CompactCompany(const char* companyRecord);

class tBlocoRegKovraEmpresa : public tBlocoDados {
  public:
    enum SortModes : int32_t { kByCode = 1, kByName = 2, kByDisplayName = 3, kByIdentifier = 4 };
    // Bytes of one entry: code, then the three texts as counted texts.
    static constexpr int32_t kEntrySize = 4 + 61 + 61 + 15;

    tBlocoRegKovraEmpresa();

    std::string Key(int32_t i) const override;

    tKovraEmpresa Entry(int32_t i) const;
    // The company of one entry's bytes (a list row's record).
    static tKovraEmpresa EntryOf(const char* entry);
    int32_t Add(const tKovraEmpresa& company);

    // Clears the block, converts every company of the list in list order, then
    // sorts by the block's sort mode.
    void FillFrom(const tBlocoDadosEmpresas& companies);

    // Linear search on the code: the index, -1 when absent.
    int32_t IndexOfCode(int32_t code) const;
    std::optional<tKovraEmpresa> FindCode(int32_t code) const;
};

}  // namespace kovra

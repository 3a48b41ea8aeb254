#pragma once
// tMovLVarOrig: descriptions of the fields of a database handle's raw record,
// kept for the table classes that read those records (names, types, sizes,
// offsets, captions). The data client itself never reads them.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/mov_lista.h"

namespace kovra {

enum class FieldType : uint8_t { kText = 7, kInt16 = 2, kInt32 = 5, kBoolean = 8 };

struct tRegVarOrig {
    std::string Name;  // up to 15
    FieldType Type = FieldType::kText;
    int32_t Size = 0;
    int32_t Offset = 0;   // from the start of the handle's Record
    std::string Caption;  // up to 40
    std::string EditMask;
    bool IsDate = false;  // a counted text of 10 (size 11)
    bool IsDigits = false;
    int32_t Digits = 0;
};

class tMovLVarOrig : public tMovLista<tRegVarOrig> {
  public:
    tRegVarOrig& AddText(std::string_view name, int32_t offset, int32_t size,
                         std::string_view caption, std::string_view editMask = {});
    tRegVarOrig& AddDate(std::string_view name, int32_t offset, std::string_view caption);
    tRegVarOrig& AddDigits(std::string_view name, int32_t offset, int32_t size, int32_t digits,
                           std::string_view caption);
    tRegVarOrig& AddInt16(std::string_view name, int32_t offset, std::string_view caption);
    tRegVarOrig& AddInt32(std::string_view name, int32_t offset, std::string_view caption);
    tRegVarOrig& AddBoolean(std::string_view name, int32_t offset, std::string_view caption);
    // nullptr when no field has that name (ASCII letters compared case-insensitively).
    const tRegVarOrig* Find(std::string_view name) const;

    // The record the offsets point into (the handle's Record; null while closed).
    char* Record = nullptr;

  private:
    tRegVarOrig& Add(std::string_view name, FieldType type, int32_t size, int32_t offset,
                     std::string_view caption);
};

}  // namespace kovra

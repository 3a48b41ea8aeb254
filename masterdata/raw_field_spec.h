#pragma once
// A field of a raw office record described as data: the descriptor name, type,
// offset, size and caption that a database handle carries for its table. Each
// handle class keeps its table of these next to the record layout and hands it
// to the handle's field descriptors.

#include <cstdint>
#include <span>
#include <string_view>

#include "dataclient/field_descriptors.h"

namespace kovra {

enum class RawTextKind : uint8_t {
    Plain,
    Date,    // a counted text of 10 holding a date (11 bytes)
    Digits,  // a counted text meant to hold exactly `Digits` decimal digits
};

struct RawFieldSpec {
    std::string_view Name;
    FieldType Type = FieldType::kText;
    int32_t Offset = 0;
    int32_t Size = 0;
    std::string_view Caption;
    RawTextKind TextKind = RawTextKind::Plain;
    int32_t Digits = 0;
};

// The spec of the named descriptor in a table, or nullptr.
const RawFieldSpec* FindRawField(std::span<const RawFieldSpec> fields, std::string_view name);

// Appends one descriptor per spec, in table order.
void DescribeRawFields(tMovLVarOrig& descriptors, std::span<const RawFieldSpec> fields);

}  // namespace kovra

/*
 * Searches tables of field specs by name and turns their entries into field descriptors, choosing
 * the descriptor call by type and, for texts, by kind.
 */
#include "masterdata/raw_field_spec.h"

namespace kovra {

// Compares names exactly, case included, and returns the first match. The pointer leads into the
// caller's table, so it is valid only while that table lives.
const RawFieldSpec* FindRawField(std::span<const RawFieldSpec> fields, std::string_view name) {
    for (const RawFieldSpec& field : fields) {
        if (field.Name == name) return &field;
    }
    return nullptr;
}

void DescribeRawFields(tMovLVarOrig& descriptors, std::span<const RawFieldSpec> fields) {
    for (const RawFieldSpec& f : fields) {
        switch (f.Type) {
            case FieldType::kInt16:
                descriptors.AddInt16(f.Name, f.Offset, f.Caption);
                break;
            case FieldType::kInt32:
                descriptors.AddInt32(f.Name, f.Offset, f.Caption);
                break;
            case FieldType::kBoolean:
                descriptors.AddBoolean(f.Name, f.Offset, f.Caption);
                break;
            case FieldType::kText:
                // Size is not passed for a date, whose length is fixed; a digits field passes both
                // its size and its digit count.
                if (f.TextKind == RawTextKind::Date) {
                    descriptors.AddDate(f.Name, f.Offset, f.Caption);
                } else if (f.TextKind == RawTextKind::Digits) {
                    descriptors.AddDigits(f.Name, f.Offset, f.Size, f.Digits, f.Caption);
                } else {
                    descriptors.AddText(f.Name, f.Offset, f.Size, f.Caption);
                }
                break;
        }
    }
}

}  // namespace kovra

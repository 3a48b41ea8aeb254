/*
 * Builds the list of field descriptions for a raw record. Each public Add method fixes the type,
 * and where the type implies it the size, then passes through the private Add and sets its own
 * extras on the returned element. Offsets and sizes are stored as given, without a check against
 * the record's length.
 */
#include "dataclient/field_descriptors.h"

#include "foundation/text_rules.h"

namespace kovra {

tRegVarOrig& tMovLVarOrig::Add(std::string_view name, FieldType type, int32_t size, int32_t offset,
                               std::string_view caption) {
    tRegVarOrig* field = AddNew();
    // A longer name is cut to 15 characters, and Find compares with this stored form.
    field->Name = std::string(name.substr(0, 15));
    field->Type = type;
    field->Size = size;
    field->Offset = offset;
    field->Caption = std::string(caption.substr(0, 40));
    return *field;
}

tRegVarOrig& tMovLVarOrig::AddText(std::string_view name, int32_t offset, int32_t size,
                                   std::string_view caption, std::string_view editMask) {
    tRegVarOrig& field = Add(name, FieldType::kText, size, offset, caption);
    field.EditMask = std::string(editMask);
    return field;
}

tRegVarOrig& tMovLVarOrig::AddDate(std::string_view name, int32_t offset,
                                   std::string_view caption) {
    // The size is fixed at 11, so a date at offset 20 covers bytes 20 to 30 and the next field can
    // start at 31.
    tRegVarOrig& field = Add(name, FieldType::kText, 11, offset, caption);
    field.IsDate = true;
    return field;
}

tRegVarOrig& tMovLVarOrig::AddDigits(std::string_view name, int32_t offset, int32_t size,
                                     int32_t digits, std::string_view caption) {
    tRegVarOrig& field = Add(name, FieldType::kText, size, offset, caption);
    field.IsDigits = true;
    // Digits is kept apart from Size, which counts the bytes the field takes in the record.
    field.Digits = digits;
    return field;
}

tRegVarOrig& tMovLVarOrig::AddInt16(std::string_view name, int32_t offset,
                                    std::string_view caption) {
    return Add(name, FieldType::kInt16, 2, offset, caption);
}

tRegVarOrig& tMovLVarOrig::AddInt32(std::string_view name, int32_t offset,
                                    std::string_view caption) {
    return Add(name, FieldType::kInt32, 4, offset, caption);
}

tRegVarOrig& tMovLVarOrig::AddBoolean(std::string_view name, int32_t offset,
                                      std::string_view caption) {
    return Add(name, FieldType::kBoolean, 1, offset, caption);
}

const tRegVarOrig* tMovLVarOrig::Find(std::string_view name) const {
    const std::string wanted = AsciiUpperText(name);
    // The search runs in the order of adding, so the first of two fields with the same name is the
    // one answered.
    for (const tRegVarOrig& field : *this) {
        if (AsciiUpperText(field.Name) == wanted) return &field;
    }
    return nullptr;
}

}  // namespace kovra

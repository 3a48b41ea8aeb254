/*
 * Pins the byte format that the raw accessors and the layout tables must agree on. The first tests
 * write into small buffers with the setters, then compare the bytes themselves as well as what the
 * getters read back, so a matching mistake in both directions cannot go unnoticed. The later ones
 * walk the descriptor tables of the three record layouts and check what DescribeRawFields makes of
 * the company table.
 */
#include "masterdata/raw_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "masterdata/empresa_layout.h"
#include "masterdata/usuario_empr_layout.h"
#include "masterdata/usuario_layout.h"

namespace kovra {
namespace {

TEST(RawFieldsTest, IntegersAreLittleEndianAtAnyOffset) {
    // Offsets 1 and 5 are odd on purpose: record fields are not aligned. -2 is stored as FE FF FF
    // FF in bytes 1 to 4, and -300, which is 0xFED4, as D4 FE in bytes 5 and 6.
    std::string bytes(9, '\0');
    raw::SetInt32At(bytes.data(), 1, -2);
    raw::SetInt16At(bytes.data(), 5, -300);
    EXPECT_EQ(bytes.substr(1, 4), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(raw::Int32At(bytes.data(), 1), -2);
    EXPECT_EQ(raw::Int16At(bytes.data(), 5), -300);
    raw::SetInt32At(bytes.data(), 1, 0x01020304);
    EXPECT_EQ(bytes.substr(1, 4), std::string("\x04\x03\x02\x01", 4));
}

// Records come from other programs: a length byte above the field's capacity
// must not pull in the bytes of the next field.
TEST(RawFieldsTest, CountedTextNeverRunsPastItsField) {
    std::string record(20, 'x');
    // 200 does not fit a signed char, so the length byte has to be read as unsigned before it is
    // limited to the capacity of 5.
    record[0] = static_cast<char>(200);
    record.replace(1, 5, "ABCDE");
    EXPECT_EQ(raw::TextAt(record.data(), 0, 5), "ABCDE");
    record[0] = 3;
    EXPECT_EQ(raw::TextAt(record.data(), 0, 5), "ABC");
}

TEST(RawFieldsTest, SettingATextCutsItAndZeroesTheRestOfTheField) {
    // A capacity of 5 takes 6 bytes with the length byte, so bytes 6 and 7 must still be 'x' after
    // each write.
    std::string record(8, 'x');
    raw::SetTextAt(record.data(), 0, "ABCDEFGHIJ", 5);
    // The literal is split because A to E are hex digits and would be read as part of the \x05
    // escape. The explicit length of 8 matters below, where embedded zeros would otherwise end the
    // string.
    EXPECT_EQ(record, std::string("\x05"
                                  "ABCDExx",
                                  8));
    raw::SetTextAt(record.data(), 0, std::string_view(), 5);  // no bytes behind it at all
    EXPECT_EQ(record, std::string("\0\0\0\0\0\0xx", 8));
    raw::SetTextAt(record.data(), 0, "AB", 5);
    EXPECT_EQ(record, std::string("\x02"
                                  "AB\0\0\0xx",
                                  8));
}

// The descriptor tables are the only description of the records: a typo in an
// offset or size shows up as an overlap or as a field outside the record.
TEST(RawFieldsTest, DescribedFieldsFollowEachOtherInsideTheRecord) {
    struct Table {
        std::span<const RawFieldSpec> fields;
        int32_t recordSize;
    };
    for (const Table& table : {Table{empresa::Fields(), empresa::kRecordSize},
                               Table{usuario::Fields(), usuario::kRecordSize},
                               Table{usuario_empr::Fields(), usuario_empr::kRecordSize}}) {
        // Gaps are allowed, overlaps are not: each field must start at or after the end of the
        // previous one, so a table must list its fields by rising offset. In usuario, the number
        // ends at 1 + 6 = 7, just where the name starts.
        int32_t end = 1;  // the in-use byte
        for (const RawFieldSpec& field : table.fields) {
            EXPECT_GE(field.Offset, end) << field.Name;
            end = field.Offset + field.Size;
            EXPECT_LE(end, table.recordSize) << field.Name;
        }
    }
    EXPECT_EQ(empresa::Fields().size(), 40u);
    const RawFieldSpec* fantasy = FindRawField(empresa::Fields(), "epNomeF");
    // ASSERT rather than EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(fantasy, nullptr);
    EXPECT_EQ(fantasy->Offset, empresa::kNomeF);
    EXPECT_EQ(FindRawField(empresa::Fields(), "epNada"), nullptr);
}

TEST(RawFieldsTest, DescriptorsCarryTypesDatesAndDigits) {
    tMovLVarOrig descriptors;
    DescribeRawFields(descriptors, empresa::Fields());
    ASSERT_EQ(descriptors.Count(), 40);
    const tRegVarOrig* code = descriptors.Find("epNro");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->Type, FieldType::kInt32);
    EXPECT_EQ(code->Caption, "N\xFAmero");
    const tRegVarOrig* date = descriptors.Find("epDtRegistro");
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->IsDate);
    EXPECT_EQ(date->Size, 11);
    const tRegVarOrig* cnae = descriptors.Find("CNAE7");
    ASSERT_NE(cnae, nullptr);
    EXPECT_TRUE(cnae->IsDigits);
    EXPECT_EQ(cnae->Digits, 7);
    const tRegVarOrig* simples = descriptors.Find("epTribSimples");
    ASSERT_NE(simples, nullptr);
    EXPECT_EQ(simples->Type, FieldType::kBoolean);
}

}  // namespace
}  // namespace kovra

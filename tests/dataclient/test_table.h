/*
 * Works on records as flat buffers of kSize bytes. The text conversions, the copy, the static
 * accessors and Row all reach the name and amount through the same offsets, so they must agree on
 * one layout. SetFromText and ToText are inverse steps between that layout and text, while Row
 * builds the same layout in storage of its own.
 */
#pragma once
// A small record-block table class for the tests: the common header, then a
// name (counted text of 40) and an amount, travelling as the data text
// "name","amount".

#include <cstring>
#include <string>

#include "dataclient/record_block.h"
#include "foundation/comma_list.h"
#include "foundation/number_text.h"

namespace kovra::testing_support {

class TestTable : public tBlocoRegClienteBC {
  public:
    static constexpr int32_t kNameOffset = kHeaderSize;
    // The name takes 41 bytes, one for its count and 40 for characters, so the amount starts at
    // kHeaderSize + 41 and the record ends at kHeaderSize + 45. The limit of 40 passed in
    // SetFromText and in Row must change together with this offset, or a long name would run into
    // the amount.
    static constexpr int32_t kAmountOffset = kNameOffset + 41;
    static constexpr int32_t kSize = kAmountOffset + 4;

    TestTable(TCD& client, std::string table = "TESTE")
        : tBlocoRegClienteBC(kSize, std::move(table), &client) {}

    std::string ToText(const char* record) const override {
        return QuotedList("", {std::string(Name(record)), std::to_string(Amount(record))});
    }
    void SetFromText(const std::string& text, char* record) override {
        const auto values = SplitFields(text, ',', false, true);
        record_header::SetCountedText(record + kNameOffset, ListItem(values, 1), 40);
        SetAmount(record, IntFromText(ListItem(values, 2)));
    }
    // After the base copy, the 45 bytes from kNameOffset on carry the name and amount over. The
    // two records must not overlap, as memcpy requires.
    void CopyRecord(const char* from, char* to) override {
        tBlocoRegClienteBC::CopyRecord(from, to);
        std::memcpy(to + kNameOffset, from + kNameOffset, kSize - kNameOffset);
    }
    std::string Key(int32_t i) const override { return std::string(record_header::Key(At(i))); }

    // The view points into the record itself, so it is valid only while that buffer lives and is
    // unchanged.
    static std::string_view Name(const char* record) {
        return record_header::CountedText(record + kNameOffset);
    }
    static int32_t Amount(const char* record) {
        int32_t value;
        // Copying the bytes avoids reading an int32_t through a pointer that may not be aligned
        // for it.
        std::memcpy(&value, record + kAmountOffset, 4);
        return value;
    }
    static void SetAmount(char* record, int32_t value) {
        std::memcpy(record + kAmountOffset, &value, 4);
    }

    // A record outside the block, for inserts and reads.
    struct Row {
        // Zero bytes give a default Row an amount of 0 and leave whatever the constructor does not
        // set at zero.
        std::string bytes = std::string(kSize, '\0');
        Row() = default;
        Row(std::string_view key, std::string_view name, int32_t amount) {
            record_header::SetKey(data(), key);
            record_header::SetCountedText(data() + kNameOffset, name, 40);
            SetAmount(data(), amount);
        }
        char* data() { return bytes.data(); }
        int32_t handle() const { return record_header::Handle(bytes.data()); }
        int32_t id() const { return record_header::Id(bytes.data()); }
        std::string_view key() const { return record_header::Key(bytes.data()); }
    };

    bool OpenFile(const char* file = "Testes\\Teste.Dat", bool load = false) {
        return Open(file, load, false, 0, false, nullptr, false, false);
    }
};

}  // namespace kovra::testing_support

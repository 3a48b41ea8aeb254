#pragma once
// A record-block table whose records carry their own fields as one owned
// object: each record in the block is the common header followed by a pointer
// to a Fields object that the block owns. Texts without a fixed capacity, the
// download history and a file's content live there, and the block releases
// them when a record leaves it.
//
// Callers never handle the raw records: they read a record as a Value (the
// header plus a copy of the fields) and hand Values to the server operations,
// which build a temporary raw record of their own. Raw records must only enter
// the block through AddNew/Receive (which give the new record fields of its
// own); copying raw bytes in (Append, AddSorted, InsertAt) would share one
// Fields object between two owners.
//
// Thread rules: UI thread only, as the base table.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataclient/record_block.h"
#include "dataclient/record_header.h"

namespace kovra {

template <typename Fields, typename Value>
class FieldsRecordTable : public tBlocoRegClienteBC {
  public:
    static constexpr int32_t kFieldsAt = kHeaderSize;
    static constexpr int32_t kRecordSize = kHeaderSize + static_cast<int32_t>(sizeof(Fields*));

    FieldsRecordTable(std::string tableName, TCD* client)
        : tBlocoRegClienteBC(kRecordSize, std::move(tableName), client) {}
    // The base destructor cannot reach OnRemoving: the fields go here.
    ~FieldsRecordTable() override { Clear(); }

    // ---- Records of the block ------------------------------------------------
    // The record at position i as a value; a default value outside the block.
    Value Entry(int32_t i) const {
        Value value;
        const char* record = At(i);
        if (record == nullptr) return value;
        value.Handle = record_header::Handle(record);
        value.Id = record_header::Id(record);
        value.Key = std::string(record_header::Key(record));
        if (const Fields* fields = FieldsOf(record)) static_cast<Fields&>(value) = *fields;
        return value;
    }
    const Fields* FieldsAt(int32_t i) const {
        const char* record = At(i);
        return record == nullptr ? nullptr : FieldsOf(record);
    }
    // Adds a copy of value at its sorted place; answers its position or -1.
    int32_t Add(const Value& value) {
        std::vector<char> record(kRecordSize, '\0');
        FillHeader(value, record.data());
        auto* fields = new Fields(value);
        SetFieldsPointer(record.data(), fields);
        const int32_t position = AddBytes(record.data(), kRecordSize, SortMode() > 0);
        if (position < 0) delete fields;
        return position;
    }
    // Replaces the record at i with value and moves it to its sorted place.
    int32_t Replace(int32_t i, const Value& value) {
        char* record = At(i);
        if (record == nullptr) return -1;
        FillHeader(value, record);
        MutableFields(record) = value;
        return SortMode() > 0 ? Reposition(nullptr, i, false) : i;
    }

    // ---- The same records on the server ----------------------------------------
    // Inserts value; on success it takes the handle and (idMode above 0) the
    // identifier the server gave. On a key collision Handle holds the existing
    // record's handle, negated.
    bool InsertValue(Value& value, int32_t idMode) {
        TemporaryRecord record(*this, value);
        const bool inserted = Insert(record.Bytes(), idMode, false, false);
        value.Handle = record_header::Handle(record.Bytes());
        value.Id = record_header::Id(record.Bytes());
        return inserted;
    }
    // Writes value over the server record of its handle; with updateLocal the
    // block's record of that handle takes the new values too.
    bool WriteValue(const Value& value, bool updateLocal) {
        TemporaryRecord record(*this, value);
        if (!Write(record.Bytes(), false, true)) return false;
        if (updateLocal) {
            const int32_t position = PositionOfHandle(value.Handle);
            if (position >= 0) Replace(position, value);
        }
        return true;
    }
    // Reads the server record of value's handle into value.
    bool ReadValue(Value& value) {
        TemporaryRecord record(*this, Value{});
        record_header::SetHandle(record.Bytes(), value.Handle);
        if (!Read(record.Bytes())) return false;
        value = record.Take();
        return true;
    }
    bool ReadValueByKey(std::string_view key, bool prefix, Value& value) {
        TemporaryRecord record(*this, Value{});
        if (!ReadByKey(key, record.Bytes(), prefix)) return false;
        value = record.Take();
        return true;
    }

    // ---- Hooks of the base table -------------------------------------------------
    void SetFromText(const std::string& text, char* record) override {
        Fields& fields = MutableFields(record);
        fields = Fields{};
        FieldsFromText(text, fields);
    }
    std::string ToText(const char* record) const override {
        const Fields* fields = FieldsOf(record);
        return fields != nullptr ? FieldsToText(*fields) : FieldsToText(Fields{});
    }
    void CopyRecord(const char* from, char* to) override {
        tBlocoRegClienteBC::CopyRecord(from, to);
        const Fields* source = FieldsOf(from);
        MutableFields(to) = source != nullptr ? *source : Fields{};
    }
    void OnRemoving(char* record) override {
        delete FieldsOf(record);
        SetFieldsPointer(record, nullptr);
    }
    std::string Key(int32_t i) const override {
        const char* record = At(i);
        if (record == nullptr) return {};
        const Fields* fields = FieldsOf(record);
        return KeyOf(record_header::Id(record), fields != nullptr ? *fields : Fields{});
    }

  protected:
    virtual void FieldsFromText(const std::string& text, Fields& fields) const = 0;
    virtual std::string FieldsToText(const Fields& fields) const = 0;
    virtual std::string KeyOf(int32_t id, const Fields& fields) const = 0;

  private:
    // A raw record outside the block for one server request; owns its fields.
    class TemporaryRecord {
      public:
        TemporaryRecord(FieldsRecordTable& table, const Value& value)
            : table_(table), bytes_(kRecordSize, '\0') {
            FillHeader(value, bytes_.data());
            table_.MutableFields(bytes_.data()) = value;
        }
        ~TemporaryRecord() { table_.OnRemoving(bytes_.data()); }
        TemporaryRecord(const TemporaryRecord&) = delete;
        TemporaryRecord& operator=(const TemporaryRecord&) = delete;

        char* Bytes() { return bytes_.data(); }
        Value Take() {
            Value value;
            value.Handle = record_header::Handle(bytes_.data());
            value.Id = record_header::Id(bytes_.data());
            value.Key = std::string(record_header::Key(bytes_.data()));
            static_cast<Fields&>(value) = std::move(table_.MutableFields(bytes_.data()));
            return value;
        }

      private:
        FieldsRecordTable& table_;
        std::vector<char> bytes_;
    };

    static void FillHeader(const Value& value, char* record) {
        record_header::SetHandle(record, value.Handle);
        record_header::SetId(record, value.Id);
        record_header::SetKey(record, value.Key);
    }
    static Fields* FieldsOf(const char* record) {
        Fields* fields = nullptr;
        std::memcpy(&fields, record + kFieldsAt, sizeof fields);
        return fields;
    }
    static void SetFieldsPointer(char* record, Fields* fields) {
        std::memcpy(record + kFieldsAt, &fields, sizeof fields);
    }
    // The record's fields, created when it has none yet (a record just added
    // by the base table, or a zeroed buffer).
    static Fields& MutableFields(char* record) {
        Fields* fields = FieldsOf(record);
        if (fields == nullptr) {
            fields = new Fields();
            SetFieldsPointer(record, fields);
        }
        return *fields;
    }
};

}  // namespace kovra

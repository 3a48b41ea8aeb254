/*
 * Keeps fixed-size records as blobs in SQLite, numbered by position within their table, with
 * separate index rows for the int32 fields that can be searched. Opening the database creates the
 * schema and declares the known tables before a read can run. An append writes the records, their
 * index rows and the table's new change stamp in one transaction, so an index row and its record
 * appear together. Callers first look up a table's description by name or handle and then pass it
 * to the other calls.
 */
#include "dataserver/store/raw_tables.h"

#include <charconv>

#include "dataserver/store/record_layouts.h"
#include "dataserver/store/sql_statements.h"
#include "dataserver/store/stamp_clock.h"
#include "dataserver/store/store_error.h"
#include "dataserver/store/transaction.h"

namespace kovra::server {

namespace {

// The index of a table: its name and the int32 field whose number is the key.
struct RawIndexField {
    std::string_view Table;
    std::string_view Index;
    std::size_t Offset;
};

// Append and HasIndex both go by this list. An entry added here gives index rows only to records
// appended afterwards; records already stored would not be found through it.
constexpr RawIndexField kIndexFields[] = {
    {"USUARIOEMPRESAS", "USUARIO", layout::kAccessUserOffset},
    {"USUARIOEMPRESAS", "EMPRESA", layout::kAccessCompanyOffset},
};

// Index keys are numbers written right-aligned with blanks; any spelling of
// the same number finds the same records.
std::optional<std::int64_t> IndexKeyNumber(std::string_view key) {
    while (!key.empty() && key.front() == ' ')
        key.remove_prefix(1);
    while (!key.empty() && key.back() == ' ')
        key.remove_suffix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The whole text must be used up: "  12" gives 12 and "007" gives 7, while "12A", "+5", blanks
    // alone and numbers beyond 64 bits give nothing.
    if (error != std::errc() || end != key.data() + key.size() || key.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

const std::vector<RawTableInfo>& OfficeRawTables() {
    static const std::vector<RawTableInfo> tables = {
        {"EMPRESAS", 1, layout::kCompanySize},
        {"USUARIOS", 2, layout::kUserSize},
        {"USUARIOSPERFIL", 3, layout::kUserSize},
        {"USUARIOEMPRESAS", 4, layout::kAccessSize},
    };
    return tables;
}

std::optional<RawTableInfo> RawTableByName(std::string_view name) {
    for (const auto& table : OfficeRawTables()) {
        if (table.Name == name) return table;
    }
    return std::nullopt;
}

std::optional<RawTableInfo> RawTableByHandle(int handle) {
    for (const auto& table : OfficeRawTables()) {
        if (table.Handle == handle) return table;
    }
    return std::nullopt;
}

RawTables::RawTables(const std::filesystem::path& file) : db_(SqliteDb::Open(file)) {
    db_.Execute(sql::kDurability);
    db_.Execute(sql::kRawSchema);
    // Declare comes last because it prepares a statement, and SQLite prepares one only when the
    // tables it names exist.
    Declare();
}

void RawTables::Declare() {
    auto statement = db_.Prepare(sql::kRawDeclare);
    for (const auto& table : OfficeRawTables()) {
        // One prepared statement serves all the tables, so it is reset before each new set of
        // values is bound.
        statement.Reset();
        statement.BindText(1, table.Name).BindInt(2, table.Handle).BindInt(3, table.RecordSize);
        statement.BindDouble(4, NextStamp(0)).Run();
    }
}

int RawTables::Count(const RawTableInfo& table) {
    auto statement = db_.Prepare(sql::kRawCount);
    statement.BindText(1, table.Name);
    return statement.Step() ? static_cast<int>(statement.Int(0)) : 0;
}

double RawTables::ChangeStamp(const RawTableInfo& table) {
    auto statement = db_.Prepare(sql::kRawTable);
    statement.BindText(1, table.Name);
    // A table without a row answers 0, the same starting value that Declare hands to NextStamp.
    return statement.Step() ? statement.Double(2) : 0;
}

std::vector<std::string> RawTables::Read(const RawTableInfo& table, int position, int count) {
    std::vector<std::string> records;
    if (position < 0 || count <= 0) return records;
    auto statement = db_.Prepare(sql::kRawRead);
    statement.BindText(1, table.Name).BindInt(2, position).BindInt(3, count);
    while (statement.Step())
        records.push_back(statement.Blob(0));
    return records;
}

bool RawTables::HasIndex(const RawTableInfo& table, std::string_view index) const {
    for (const auto& field : kIndexFields) {
        if (field.Table == table.Name && field.Index == index) return true;
    }
    return false;
}

std::vector<RawIndexEntry> RawTables::ReadByIndex(const RawTableInfo& table, std::string_view index,
                                                  std::string_view key) {
    std::vector<RawIndexEntry> entries;
    auto number = IndexKeyNumber(key);
    if (!HasIndex(table, index) || !number) return entries;
    auto statement = db_.Prepare(sql::kRawByIndex);
    statement.BindText(1, table.Name).BindText(2, index).BindInt(3, *number);
    while (statement.Step()) {
        entries.push_back({static_cast<std::int32_t>(statement.Int(0) + 1), statement.Blob(1)});
    }
    return entries;
}

void RawTables::Append(const RawTableInfo& table, const std::vector<std::string>& records) {
    Transaction transaction(db_);
    // Counted inside the transaction, this is the first free position: with 3 records stored at 0
    // to 2, the next one gets 3.
    int position = Count(table);
    auto append = db_.Prepare(sql::kRawAppend);
    auto index = db_.Prepare(sql::kRawIndexAdd);
    for (const auto& record : records) {
        // A wrong size throws before Commit is reached, even when earlier records of the batch
        // have already been written. The check also keeps the index offsets below inside the
        // record; ReadInt32At would answer 0 for a field past the end.
        if (static_cast<int>(record.size()) != table.RecordSize) {
            throw StoreError("Registro de tamanho inv\xE1lido para " + table.Name);
        }
        append.Reset();
        append.BindText(1, table.Name).BindInt(2, position).BindBlob(3, record).Run();
        for (const auto& field : kIndexFields) {
            if (field.Table != table.Name) continue;
            index.Reset();
            index.BindText(1, table.Name).BindText(2, field.Index);
            index.BindInt(3, layout::ReadInt32At(record, field.Offset)).BindInt(4, position).Run();
        }
        ++position;
    }
    auto touch = db_.Prepare(sql::kRawTouch);
    // The former stamp is passed in so that the new one is derived from it. An empty batch reaches
    // this line too and also gets a new stamp.
    touch.BindText(1, table.Name).BindDouble(2, NextStamp(ChangeStamp(table))).Run();
    transaction.Commit();
}

}  // namespace kovra::server

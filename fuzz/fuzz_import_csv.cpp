// The import commands read CSV files that an administrator brings from
// elsewhere. Any bytes must parse without a fault, and every row's fields
// must belong to the header's columns.

#include <cstddef>
#include <cstdint>
#include <string>

#include "dataserver/store/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto csv = kovra::server::ParseCsv(text);
    for (const auto& row : csv.Rows) {
        if (row.Fields.size() > csv.Columns.size()) __builtin_trap();
        if (row.Line < 2) __builtin_trap();
    }
    return 0;
}

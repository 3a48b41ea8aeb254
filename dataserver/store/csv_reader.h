// Reading the CSV files of the import commands: a header line naming the
// columns (in any order, any case), then one record per line. The separator
// is ";" when the header holds one, else ",". Fields may be enclosed in
// double quotes ("" inside them is one quote). UTF-8 files (with or without
// a byte-order mark) are converted to cp1252; other files are taken as cp1252.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kovra::server {

struct CsvRow {
    int Line = 0;                               // 1-based line of the file
    std::map<std::string, std::string> Fields;  // by lower-case column name, trimmed

    const std::string& Field(const std::string& column) const;
};

struct CsvFile {
    std::vector<std::string> Columns;
    std::vector<CsvRow> Rows;
    std::string Error;  // empty when the file was read
};

CsvFile ReadCsv(const std::filesystem::path& file);
CsvFile ParseCsv(std::string text);

}  // namespace kovra::server

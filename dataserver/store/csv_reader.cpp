/*
 * Turns CSV text into rows of trimmed fields looked up by column name. ReadCsv loads the bytes and
 * passes them to ParseCsv, which settles the encoding, cuts the text into lines, takes the columns
 * from the first and maps the others onto them. Failures come back in the Error text of the
 * result, which callers should test before using the rows.
 */
#include "dataserver/store/csv_reader.h"

#include <fstream>
#include <sstream>

#include "dataserver/store/local_names.h"
#include "foundation/text_rules.h"

namespace kovra::server {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Quotes may open anywhere in a field, and separators inside them are plain text: a;"b;""c""";
// gives three fields: a, then b;"c", then an empty one.
std::vector<std::string> SplitLine(const std::string& line, char separator) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Empty lines are kept so that an index still gives the line number in the file.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else if (c != '\r') {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

}  // namespace

// A missing column and an empty field look the same to the caller. The name must be given in lower
// case, as ParseCsv stores it.
const std::string& CsvRow::Field(const std::string& column) const {
    static const std::string kEmpty;
    auto found = Fields.find(column);
    return found == Fields.end() ? kEmpty : found->second;
}

CsvFile ParseCsv(std::string text) {
    CsvFile csv;
    // The mark goes before the conversion, since cp1252 has no character for it.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (auto converted = Utf8ToCp1252(text)) text = *converted;
    auto lines = Lines(text);
    if (lines.empty()) {
        csv.Error = "empty file: a header line naming the columns is expected";
        return csv;
    }
    char separator = lines[0].find(';') != std::string::npos ? ';' : ',';
    for (const auto& column : SplitLine(lines[0], separator)) {
        csv.Columns.push_back(Lower(Trim(column)));
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (IsBlank(lines[i])) continue;
        CsvRow row;
        row.Line = static_cast<int>(i + 1);
        auto fields = SplitLine(lines[i], separator);
        // Fields beyond the header are dropped, and columns a short line does not reach stay out
        // of the map.
        for (std::size_t f = 0; f < fields.size() && f < csv.Columns.size(); ++f) {
            row.Fields[csv.Columns[f]] = Trim(fields[f]);
        }
        csv.Rows.push_back(std::move(row));
    }
    return csv;
}

CsvFile ReadCsv(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        CsvFile csv;
        csv.Error = "cannot read " + file.string();
        return csv;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    return ParseCsv(bytes.str());
}

}  // namespace kovra::server

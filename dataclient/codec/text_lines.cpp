/*
 * Writes and reads texts of name=value lines separated by CR LF. Both parsers and the lookup run
 * on ForEachLine, which hands them views into the caller's text; what they return is copied into
 * strings. General lines become pairs or a single looked-up value, while block lines fill one
 * current record that is pushed when its DADOS line arrives. Writers strip line breaks from values
 * so that a value can't start a line of its own.
 */
#include "dataclient/codec/text_lines.h"

#include <limits>

#include "dataclient/codec/wire_numbers.h"

namespace kovra {

namespace {

// Limit for HANDLE, ID and CHAVE values; DADOS is stored before this cut is applied.
constexpr std::size_t kValueMax = 255;

// Calls take(line) for every CR LF separated line; the last may lack its CR LF.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
    // A text that ends in CR LF leaves nothing after the last line, so no extra empty line is
    // reported. A lone CR or LF does not split.
    while (!text.empty()) {
        auto end = text.find("\r\n");
        take(text.substr(0, end));
        // Must come before remove_prefix: npos + 2 wraps around to 1, and the last line would be
        // handed over again without its first character.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
}

// Changes a to z and leaves other bytes alone, so the comparison does not depend on the locale.
char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return true;
}

std::string_view DropLeadingBlanks(std::string_view text) {
    auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// A plain cast could turn a huge number into a small valid-looking one: with a 32-bit int,
// 4294967297 would become 1. Here it becomes 2147483647.
int ClampToInt(long long value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void AppendWithoutLineBreaks(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c != '\r' && c != '\n') out += c;
    }
}

}  // namespace

// Values are cleaned but names are written as given, so a name must not contain "=" or line breaks
// if the pair is to be read back.
std::string BuildNameValueLines(const NameValueLines& lines) {
    std::string out;
    for (const auto& [name, value] : lines) {
        out += name;
        out += '=';
        AppendWithoutLineBreaks(out, value);
        out += "\r\n";
    }
    return out;
}

NameValueLines ParseNameValueLines(std::string_view text) {
    NameValueLines lines;
    ForEachLine(text, [&](std::string_view line) {
        line = DropLeadingBlanks(line);
        auto equals = line.find('=');
        if (equals == std::string_view::npos) return;
        // A line that starts with "=" is kept here with an empty name, unlike in ParseBlockLines.
        lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    });
    return lines;
}

std::string FindLineValue(std::string_view text, std::string_view name) {
    std::string found;
    bool done = false;
    ForEachLine(text, [&](std::string_view line) {
        // ForEachLine can't be stopped early, so later lines are passed over. The flag is needed
        // because an empty found value may be a real match.
        if (done) return;
        line = DropLeadingBlanks(line);
        auto equals = line.find('=');
        if (equals == std::string_view::npos) return;
        if (SameNameIgnoringCase(line.substr(0, equals), name)) {
            found.assign(line.substr(equals + 1));
            done = true;
        }
    });
    return found;
}

void AppendBlockLine(const BlockLineRecord& record, std::string& out) {
    out += "HANDLE=";
    out += std::to_string(record.Handle);
    out += "\r\nID=";
    out += std::to_string(record.Id);
    out += "\r\nCHAVE=";
    AppendWithoutLineBreaks(out, record.Key);
    // DADOS has to come last, because ParseBlockLines closes the record there; a field written
    // after it would count towards the next record.
    out += "\r\nDADOS=";
    AppendWithoutLineBreaks(out, record.Data);
    out += "\r\n";
}

std::string BuildBlockLines(const std::vector<BlockLineRecord>& records) {
    std::string out;
    for (const auto& record : records)
        AppendBlockLine(record, out);
    return out;
}

std::vector<BlockLineRecord> ParseBlockLines(std::string_view text) {
    std::vector<BlockLineRecord> records;
    BlockLineRecord current;
    ForEachLine(text, [&](std::string_view line) {
        auto equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) return;
        auto name = line.substr(0, equals);
        auto value = line.substr(equals + 1);
        if (name == "DADOS") {
            current.Data.assign(value);
            // When the test fails, the values stay in current and the next group adds to them or
            // overwrites them.
            if (current.Handle > 0 && (current.Id > 0 || !current.Key.empty())) {
                records.push_back(std::move(current));
                // Moving from a record leaves its numbers in place, so without this a following
                // DADOS line would be taken again under the old handle.
                current = BlockLineRecord{};
            }
            return;
        }
        // The cut comes before the number is read, so digits past the 255th character have no
        // effect.
        value = value.substr(0, kValueMax);
        if (name == "HANDLE") current.Handle = ClampToInt(wire::ReadLeadingInteger(value));
        if (name == "ID") current.Id = ClampToInt(wire::ReadLeadingInteger(value));
        if (name == "CHAVE") current.Key.assign(value);
    });
    return records;
}

}  // namespace kovra

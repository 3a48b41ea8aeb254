#include "protocol/child_info.h"

#include <algorithm>
#include <string>

#include "foundation/comma_list.h"
#include "foundation/number_text.h"

namespace kovra {

namespace {
// The marker and the one separator character after it.
constexpr size_t kChildInfoPrefix = 11;

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// Where the first field ends: its first comma outside quotes (or the end).
size_t FirstFieldEnd(std::string_view fields) {
    size_t pos = 0;
    while (pos < fields.size()) {
        const char c = fields[pos];
        if (IsQuote(c)) {
            const size_t close = fields.find(c, pos + 1);
            if (close == std::string_view::npos) return fields.size();
            pos = close + 1;
            continue;
        }
        if (c == ',') return pos;
        ++pos;
    }
    return pos;
}

// The second field runs to the end of the line, so that an unquoted decimal
// comma survives; a quoted stretch in it is taken literally, as in the first.
std::string LastField(std::string_view text) {
    std::string field;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsQuote(c)) {
            size_t close = text.find(c, pos + 1);
            if (close == std::string_view::npos) close = text.size();
            field.append(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            continue;
        }
        field.push_back(c);
        ++pos;
    }
    return field;
}

}  // namespace

bool tRegDadosCompartilhados::ParseChildInfo(std::string_view line) {
    if (!line.starts_with(kChildInfoMarker)) return false;
    const std::string_view fields = line.substr(std::min(line.size(), kChildInfoPrefix));
    ChildCount = IntFromText(FieldOf(1, fields, ',', true));
    const size_t end = FirstFieldEnd(fields);
    ChildStamp = end >= fields.size() ? 0.0 : RealFromText(LastField(fields.substr(end + 1)));
    return true;
}

}  // namespace kovra

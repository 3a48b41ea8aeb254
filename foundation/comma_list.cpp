/*
 * Writes quoted comma lists and takes separated text apart again. SplitFields gathers the fields
 * in one pass, while FieldOf walks the text for a single field without building a list. They count
 * differently: a closing quote ends a field in SplitFields, but only a separator advances FieldOf,
 * so "a"b,c is a, b, c to the first and ab, c to the second.
 */
#include "foundation/comma_list.h"

#include "foundation/text_rules.h"

namespace kovra {

namespace {

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

}  // namespace

std::string QuotedList(std::string_view name, const std::vector<std::string>& values) {
    std::string out;
    if (!IsBlank(name)) {
        out.append(name);
        out.push_back('=');
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out.push_back(',');
        out.push_back('"');
        // The format has no escape for a quote inside a value, so a stray one would close the
        // stretch early when read back.
        out.append(RemoveChars(values[i], "\"\r\n|"));
        out.push_back('"');
    }
    return out;
}

std::vector<std::string> SplitFields(std::string_view text, char separator, bool keepEmpty,
                                     bool quotes) {
    std::vector<std::string> fields;
    std::string current;
    // Set when a closing quote has just added the field, so that the separator
    // right after it does not add it a second time.
    bool closedByQuote = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (quotes && IsQuote(c)) {
            const std::size_t close = text.find(c, pos + 1);
            // An unclosed quote takes the rest of the text, separators included, as the last
            // field.
            if (close == std::string_view::npos) {
                current.append(text.substr(pos + 1));
                break;
            }
            // Text before the quote joins the quoted stretch: x"y" is the one field xy.
            current.append(text.substr(pos + 1, close - pos - 1));
            fields.push_back(std::move(current));
            current.clear();
            closedByQuote = true;
            pos = close + 1;
            continue;
        }
        if (c == separator) {
            if (!current.empty() || (keepEmpty && !closedByQuote)) fields.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
        closedByQuote = false;
        ++pos;
    }
    // A trailing separator adds no field, even with keepEmpty: "a," gives just a.
    if (!current.empty()) fields.push_back(std::move(current));
    return fields;
}

std::string ListItem(const std::vector<std::string>& list, int n) {
    if (n < 1 || static_cast<std::size_t>(n) > list.size()) return std::string();
    return list[static_cast<std::size_t>(n) - 1];
}

std::string FieldOf(int n, std::string_view text, char separator, bool quotes) {
    if (n < 1) return std::string();
    int field = 1;
    std::string current;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (quotes && IsQuote(c)) {
            std::size_t close = text.find(c, pos + 1);
            // Moves pos past the end below, which ends the loop.
            if (close == std::string_view::npos) close = text.size();
            if (field == n) current.append(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            continue;
        }
        if (c == separator) {
            if (field == n) return current;
            ++field;
        } else if (field == n) {
            current.push_back(c);
        }
        ++pos;
    }
    return field == n ? current : std::string();
}

}  // namespace kovra

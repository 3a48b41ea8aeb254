/*
 * Builds the JSON text by appending to one string in the order of the calls. BeforeValue settles
 * the comma from two pieces of state, a flag per open level and afterKey_, so each key and value
 * has to call it before writing. Begin and End calls must pair up, since each End drops the level
 * its Begin added.
 */
#include "cli/json_writer.h"

#include "cli/terminal_text.h"

#include <charconv>
#include <cmath>

namespace kovra::cli {

void JsonWriter::BeforeValue() {
    // Key has already settled the comma: in {"a":1,"b":2} it comes from the second Key, and Int
    // adds none.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasItems_.empty()) {
        if (hasItems_.back()) text_ += ',';
        hasItems_.back() = true;
    }
}

void JsonWriter::Quoted(std::string_view cp1252) {
    static constexpr char kHex[] = "0123456789abcdef";
    text_ += '"';
    for (const char c : TerminalText(cp1252)) {
        // char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative and
        // pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (c == '\n') {
            text_ += "\\n";
        } else if (c == '\r') {
            text_ += "\\r";
        } else if (c == '\t') {
            text_ += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            text_ += "\\u00";
            text_ += kHex[byte >> 4];
            text_ += kHex[byte & 0xF];
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    text_ += '{';
    hasItems_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    text_ += '}';
    hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    hasItems_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    text_ += ']';
    hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    BeforeValue();
    Quoted(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view cp1252) {
    BeforeValue();
    Quoted(cp1252);
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Real(double value) {
    BeforeValue();
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(value)) {
        text_ += "null";
        return *this;
    }
    // to_chars ignores the locale, so the decimal mark stays a point, and the shortest form of a
    // double fits easily in 64 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
    return *this;
}

// An empty list still writes the key, with [] as its value.
JsonWriter& JsonWriter::Strings(std::string_view name, const std::vector<std::string>& cp1252) {
    Key(name).BeginArray();
    for (const std::string& item : cp1252)
        String(item);
    return EndArray();
}

}  // namespace kovra::cli

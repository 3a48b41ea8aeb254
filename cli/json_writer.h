#pragma once
// A small streaming JSON writer for the --json output. Texts are given as
// the system holds them (cp1252) and written as UTF-8 through TerminalText,
// with every control character escaped, so the output always parses.
//
// Commas and nesting are the writer's business; the caller only opens,
// names and closes. Misuse (a value without a key inside an object) is a
// programming error and is not checked at run time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::cli {

class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next value inside an object (cp1252).
    JsonWriter& Key(std::string_view name);

    JsonWriter& String(std::string_view cp1252);
    JsonWriter& Int(int64_t value);
    // A finite number, shortest form that reads back the same.
    JsonWriter& Real(double value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // Key and value in one call.
    JsonWriter& Field(std::string_view name, std::string_view cp1252) {
        return Key(name).String(cp1252);
    }
    JsonWriter& Field(std::string_view name, const char* cp1252) {
        return Key(name).String(cp1252);
    }
    JsonWriter& Field(std::string_view name, const std::string& cp1252) {
        return Key(name).String(cp1252);
    }
    JsonWriter& Field(std::string_view name, int64_t value) { return Key(name).Int(value); }
    JsonWriter& Field(std::string_view name, int32_t value) { return Key(name).Int(value); }
    JsonWriter& Field(std::string_view name, bool value) { return Key(name).Bool(value); }
    JsonWriter& Strings(std::string_view name, const std::vector<std::string>& cp1252);

    const std::string& Text() const { return text_; }

  private:
    void BeforeValue();
    void Quoted(std::string_view cp1252);

    std::string text_;
    // Per open level: whether a value was written there already.
    std::vector<bool> hasItems_;
    bool afterKey_ = false;
};

}  // namespace kovra::cli

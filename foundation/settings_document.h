#pragma once

// The per-user settings file in memory: one section per registry key path
// ("[\Software\Norvane\USUARIOKOVRA]"), "name=value" lines inside. A text
// value is written in double quotes with \\, \" and \xHH escapes (cp1252
// bytes above 127 are kept as they are); an integer is written in decimal.
// So the types of the values survive, as they did in the registry.
//
// Key paths and value names compare case-insensitively (ASCII letters), as
// the registry did. Parsing accepts any bytes: lines it cannot read are
// skipped, an unquoted value that is not a 32-bit integer reads as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

struct SettingsValue {
    bool IsText = true;
    std::string Text;
    int32_t Integer = 0;
};

class SettingsDocument {
  public:
    static SettingsDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    // "\A\B" for any of "A\B", "\A\\B\", ...; none when the path cannot be
    // a section name (control characters, "[" or "]", or no component).
    static std::optional<std::string> NormalizeKeyPath(std::string_view path);
    // Value names must fit on one "name=value" line.
    static bool IsValidName(std::string_view name);

    bool HasSection(std::string_view path) const;
    void AddSection(std::string_view path);
    const SettingsValue* Find(std::string_view path, std::string_view name) const;
    void Set(std::string_view path, std::string_view name, SettingsValue value);

  private:
    struct Entry {
        std::string Name;
        SettingsValue Value;
    };
    struct Section {
        std::string Path;
        std::vector<Entry> Entries;
    };
    const Section* FindSection(std::string_view path) const;
    Section* FindSection(std::string_view path);

    std::vector<Section> sections_;
};

}  // namespace kovra

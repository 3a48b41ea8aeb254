/*
 * Converts between the bytes of the settings file and an ordered list of sections with typed
 * values. Parse splits lines, passes the right-hand side to ParseValue and stores it under the
 * last valid header; Serialize writes the same form back, quoting text through EscapeText so that
 * UnescapeText restores it. Lookups and changes go through FindSection, which normalizes the path
 * and compares without regard to ASCII case. NormalizeKeyPath and IsValidName guard what enters
 * the list, so that what is written can be parsed again.
 */
#include "foundation/settings_document.h"

#include <cstdint>

#include "foundation/text_rules.h"

namespace kovra {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AsciiUpperText(a) == AsciiUpperText(b);
}

bool HasControl(std::string_view text) {
    for (char c : text) {
        // Where char is signed, bytes above 127 are negative and would pass for control characters
        // without the cast.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
}

std::string EscapeText(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(c);
        } else if (b < 0x20 || b == 0x7F) {
            // A line feed, 0x0A, becomes \x0A: its high half 0 and low half 10 index kHex. Written
            // raw, it would end the line for Parse.
            out += "\\x";
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the quoted text that starts at quoted[0]; an unclosed quote runs to
// the end of the line.
std::string UnescapeText(std::string_view quoted) {
    std::string out;
    for (std::size_t i = 1; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"') break;
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= quoted.size()) {
            out.push_back(c);
            continue;
        }
        const char next = quoted[++i];
        // Needs two hex digits after the x: \x41 gives 4 * 16 + 1 = 65, the letter A. Otherwise
        // the backslash is dropped and the next character taken literally, so \xZ1 reads as xZ1.
        if (next == 'x' && i + 2 < quoted.size() && HexDigit(quoted[i + 1]) >= 0 &&
            HexDigit(quoted[i + 2]) >= 0) {
            out.push_back(
                static_cast<char>(HexDigit(quoted[i + 1]) * 16 + HexDigit(quoted[i + 2])));
            i += 2;
        } else {
            out.push_back(next);
        }
    }
    return out;
}

// The whole text must be an optional "-" and 1 to 10 digits within 32 bits.
std::optional<int32_t> StrictInteger(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    // Ten digits are enough for a 32-bit value and cannot overflow the 64-bit sum; the range check
    // below then accepts -2147483648 and refuses 2147483648, which ParseValue keeps as text.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

SettingsValue ParseValue(std::string_view raw) {
    // IsText starts out true, so only the integer branch has to change it.
    SettingsValue value;
    if (!raw.empty() && raw[0] == '"') {
        value.Text = UnescapeText(raw);
        return value;
    }
    if (const auto integer = StrictInteger(raw)) {
        value.IsText = false;
        value.Integer = *integer;
        return value;
    }
    value.Text = std::string(raw);
    return value;
}

}  // namespace

std::optional<std::string> SettingsDocument::NormalizeKeyPath(std::string_view path) {
    if (HasControl(path) || path.find_first_of("[]") != std::string_view::npos) return std::nullopt;
    std::string out;
    std::size_t from = 0;
    // With A\\B the components are A, an empty one that is skipped, and B, giving \A\B.
    while (from <= path.size()) {
        std::size_t end = path.find('\\', from);
        if (end == std::string_view::npos) end = path.size();
        if (end > from) {
            out.push_back('\\');
            out.append(path.substr(from, end - from));
        }
        from = end + 1;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

bool SettingsDocument::IsValidName(std::string_view name) {
    if (name.empty() || HasControl(name) || name.find('=') != std::string_view::npos) return false;
    // A line that starts with one of these would be read back as a header or a comment instead of
    // a value.
    return name[0] != '[' && name[0] != ';' && name[0] != '#';
}

SettingsDocument SettingsDocument::Parse(std::string_view bytes) {
    SettingsDocument document;
    Section* current = nullptr;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            const auto path = close == std::string_view::npos
                                  ? std::nullopt
                                  : NormalizeKeyPath(line.substr(1, close - 1));
            // Cleared first, so values under an unusable header are dropped rather than added to
            // the section before it.
            current = nullptr;
            if (!path) continue;
            document.AddSection(*path);
            // Looked up again after AddSection, which can grow the vector and move its sections; a
            // repeated header finds the first one and adds to it.
            current = document.FindSection(*path);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, equals);
        if (!IsValidName(name)) continue;
        bool known = false;
        // The first of several equal names wins within a section.
        for (const Entry& entry : current->Entries)
            known = known || SameName(entry.Name, name);
        if (!known)
            current->Entries.push_back({std::string(name), ParseValue(line.substr(equals + 1))});
    }
    return document;
}

std::string SettingsDocument::Serialize() const {
    std::string out;
    for (const Section& section : sections_) {
        if (!out.empty()) out.push_back('\n');
        out += "[" + section.Path + "]\n";
        for (const Entry& entry : section.Entries) {
            out += entry.Name + "=";
            // Quotes keep the types apart: the text 12 is written as "12" and stays text, the
            // integer as 12.
            out += entry.Value.IsText ? EscapeText(entry.Value.Text)
                                      : std::to_string(entry.Value.Integer);
            out.push_back('\n');
        }
    }
    return out;
}

const SettingsDocument::Section* SettingsDocument::FindSection(std::string_view path) const {
    const auto normal = NormalizeKeyPath(path);
    if (!normal) return nullptr;
    for (const Section& section : sections_) {
        if (SameName(section.Path, *normal)) return &section;
    }
    return nullptr;
}

SettingsDocument::Section* SettingsDocument::FindSection(std::string_view path) {
    // The cast is allowed because this overload runs on a non-const document.
    return const_cast<Section*>(static_cast<const SettingsDocument*>(this)->FindSection(path));
}

bool SettingsDocument::HasSection(std::string_view path) const {
    return FindSection(path) != nullptr;
}

void SettingsDocument::AddSection(std::string_view path) {
    const auto normal = NormalizeKeyPath(path);
    if (normal && !FindSection(*normal)) sections_.push_back(Section{*normal, {}});
}

const SettingsValue* SettingsDocument::Find(std::string_view path, std::string_view name) const {
    const Section* section = FindSection(path);
    if (!section) return nullptr;
    for (const Entry& entry : section->Entries) {
        if (SameName(entry.Name, name)) return &entry.Value;
    }
    return nullptr;
}

void SettingsDocument::Set(std::string_view path, std::string_view name, SettingsValue value) {
    if (!IsValidName(name)) return;
    AddSection(path);
    Section* section = FindSection(path);
    if (!section) return;
    // A replaced value keeps its position and the name's first spelling.
    for (Entry& entry : section->Entries) {
        if (SameName(entry.Name, name)) {
            entry.Value = std::move(value);
            return;
        }
    }
    section->Entries.push_back({std::string(name), std::move(value)});
}

}  // namespace kovra

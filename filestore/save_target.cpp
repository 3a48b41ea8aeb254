#include "filestore/save_target.h"

#include <cstdint>
#include <fstream>
#include <random>

#include "foundation/text_rules.h"

namespace kovra {

namespace {

namespace fs = std::filesystem;

// Unicode of the cp1252 bytes 0x80..0x9F (0 where the code page has none).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t UnicodeOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        const char16_t mapped = kHighControls[byte - 0x80];
        return mapped != 0 ? mapped : U'?';
    }
    return byte;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Decodes one UTF-8 sequence at i (advancing i); a broken sequence reads as "?".
char32_t NextUtf8(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i++);
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead < 0x80) return lead;
    if (more == 0) return U'?';
    char32_t c = lead & (0x3F >> more);
    for (; more > 0; --more) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return U'?';
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    return c;
}

bool IsOneName(const std::string& name) {
    if (IsBlank(name) || name.find_first_not_of('.') == std::string::npos) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

}  // namespace

fs::path LocalPathFromText(std::string_view text) {
    std::string utf8;
    for (char c : text)
        AppendUtf8(utf8, UnicodeOf(static_cast<unsigned char>(c)));
    return fs::path(utf8);
}

std::string TextFromLocalPath(const fs::path& path) {
    const std::string utf8 = path.string();
    std::string text;
    for (std::size_t i = 0; i < utf8.size();)
        text.push_back(ByteOf(NextUtf8(utf8, i)));
    return text;
}

std::optional<fs::path> FolderSaveTarget::Choose(const std::string& proposedName) {
    std::error_code error;
    if (!IsOneName(proposedName) || !fs::is_directory(folder_, error)) return std::nullopt;
    return folder_ / LocalPathFromText(proposedName);
}

bool FolderSaveTarget::Write(const fs::path& file, std::string_view bytes) {
    std::error_code error;
    if (!fs::is_directory(file.parent_path(), error)) return false;
    std::random_device random;
    fs::path temporary = file;
    temporary += ".part" + std::to_string(random());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace kovra

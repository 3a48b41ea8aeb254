/*
 * Makes one plain file name out of server text, and reads whole files into memory, answering an
 * empty optional for a file it cannot read.
 */
#include "cli/local_files.h"

#include <cstdint>
#include <fstream>

#include "foundation/text_rules.h"

namespace kovra::cli {

std::string LocalFileName(std::string_view cp1252, std::string_view fallback) {
    std::string name;
    for (const char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        // For example, "../a:b" becomes ".._a_b".
        const bool unsafe = byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':';
        name.push_back(unsafe ? '_' : c);
    }
    name = Trim(name);
    // True for an empty name as well as for one made of dots alone, such as "..".
    if (name.find_first_not_of('.') == std::string::npos) return std::string(fallback);
    return name;
}

std::optional<std::string> ReadLocalFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overloads report a missing path without throwing.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > static_cast<std::uintmax_t>(INT32_MAX)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short read fails the stream; a byte still waiting means the file grew after its size was
    // taken.
    if (!in || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    return bytes;
}

}  // namespace kovra::cli

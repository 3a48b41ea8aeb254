#include "dataserver/store/path_mapper.h"

#include <optional>
#include <system_error>
#include <vector>

#include "dataserver/store/beneath_root.h"
#include "dataserver/store/local_names.h"

namespace kovra::server {

namespace {

constexpr std::size_t kMaxComponent = 255;

// Files of the server program beside the storage root's client files: its
// settings hold the access token and the address it listens on, so no client
// may read or replace them.
constexpr std::string_view kReservedRootNames[] = {"DATASERVER.INI", "DATASERVER.INI.TMP"};
constexpr std::size_t kMaxPath = 1024;
// The database's own files beside a table file: writing, cutting or removing
// one would destroy changes the table has committed.
constexpr std::string_view kTableSideSuffixes[] = {"-WAL", "-SHM", "-JOURNAL"};

std::string Refusal(std::string_view clientPath, std::string_view why) {
    std::string text = "Caminho inv\xE1lido (";
    for (char c : clientPath)
        text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    text += "): ";
    text += why;
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Splits at separators and checks each piece; an error text on refusal.
std::string SplitComponents(std::string_view path, std::vector<std::string>& parts) {
    if (path.empty()) return "caminho vazio";
    if (path.size() > kMaxPath) return "caminho longo demais";
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20) return "caractere de controle";
        if (c == ':') return "unidade ou fluxo n\xE3o permitido";
    }
    if (path.front() == '\\' || path.front() == '/') return "caminho absoluto";
    std::string current;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        bool end = i == path.size();
        if (!end && path[i] != '\\' && path[i] != '/') {
            current += path[i];
            continue;
        }
        if (current.empty()) {
            if (end) break;  // one trailing separator names the same folder
            return "componente vazio";
        }
        if (current.front() == '.') return "componente iniciado por ponto";
        if (current.size() > kMaxComponent) return "nome longo demais";
        parts.push_back(std::move(current));
        current.clear();
    }
    if (parts.empty()) return "caminho vazio";
    for (auto reserved : kReservedRootNames) {
        if (FileNameFold(parts.front()) == reserved) return "arquivo reservado do servidor";
    }
    return {};
}

// The entry of `folder` whose name matches `component`, exact spelling first.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& folder,
                                               const std::string& component, FolderNames& names) {
    auto exact = folder / Cp1252ToUtf8(component);
    if (StatNoFollow(exact)) return exact;
    auto found = names.Find(folder, FileNameFold(component));
    if (!found) return std::nullopt;
    return folder / *found;
}

// Links lead out of the office (or to the server's own files) and FIFOs,
// sockets and devices would block or act: only folders and regular files
// are served.
std::string RefusedKind(const std::filesystem::path& entry) {
    auto info = StatNoFollow(entry);
    if (!info) return {};
    if (S_ISLNK(info->st_mode)) return "link simb\xF3lico n\xE3o permitido";
    if (!S_ISREG(info->st_mode) && !S_ISDIR(info->st_mode))
        return "tipo de arquivo n\xE3o permitido";
    return {};
}

// True when `last` names a side file of a regular file in `folder`.
bool IsTableSideFile(const std::filesystem::path& folder, const std::string& last,
                     FolderNames& names) {
    auto folded = FileNameFold(last);
    for (auto suffix : kTableSideSuffixes) {
        if (folded.size() <= suffix.size() || !folded.ends_with(suffix)) continue;
        auto base = FindEntry(folder, last.substr(0, last.size() - suffix.size()), names);
        if (!base) return false;
        auto info = StatNoFollow(*base);
        return info && S_ISREG(info->st_mode);
    }
    return false;
}

}  // namespace

MappedPath MapClientPath(const std::filesystem::path& root, std::string_view clientPath,
                         FolderNames* cache) {
    FolderNames once;
    FolderNames& names = cache != nullptr ? *cache : once;
    MappedPath result;
    std::vector<std::string> parts;
    auto trimmed = TrimBlanks(clientPath);
    if (auto why = SplitComponents(trimmed, parts); !why.empty()) {
        result.Error = Refusal(clientPath, why);
        return result;
    }
    std::filesystem::path current = root;
    bool exists = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& part = parts[i];
        if (i + 1 == parts.size() && exists && IsTableSideFile(current, part, names)) {
            result.Error = Refusal(clientPath, "arquivo auxiliar de tabela");
            return result;
        }
        std::optional<std::filesystem::path> found;
        if (exists) found = FindEntry(current, part, names);
        if (found) {
            if (auto why = RefusedKind(*found); !why.empty()) {
                result.Error = Refusal(clientPath, why);
                return result;
            }
            current = *found;
        } else {
            exists = false;
            current /= Cp1252ToUtf8(part);
        }
    }
    result.Path = current;
    return result;
}

std::string PathIdentity(const std::filesystem::path& mapped) {
    auto name = mapped.lexically_normal().string();
    auto cp1252 = Utf8ToCp1252(name);
    return cp1252 ? FileNameFold(*cp1252) : name;
}

}  // namespace kovra::server

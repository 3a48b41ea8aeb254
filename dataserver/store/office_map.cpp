/*
 * Turns a resolved path into a FileRole from its components below the root, folded for case; for
 * the server's own files the identity of the file on disk counts too. Classify asks ServerOwn
 * first, then matches the components against the constants below. Paths under the messaging folder
 * go on to MessagingRole, and conversation names from there to ConversationRole. The first match
 * wins, so the order of the tests is part of the rules. AddServerFile extends the lists ServerOwn
 * reads, so a file it names counts only from that call on.
 */
#include "dataserver/store/office_map.h"

#include <algorithm>
#include <array>

#include "dataserver/store/beneath_root.h"
#include "dataserver/store/local_names.h"

namespace kovra::server {

namespace {

// The server's files at the root, as it writes them: its settings (and the
// copy it writes before replacing them), the TLS certificate and key that
// "init" makes, and the workstations' installation file, which holds the
// token.
constexpr std::array<std::string_view, 5> kServerRootFiles{
    "dataserver.ini", "dataserver.ini.tmp", "dataserver-key.pem", "dataserver-certificate.pem",
    "installation.ini"};

// These are compared with folded components, so they must be spelled as FileNameFold leaves a
// name; a mixed-case entry would not match.
constexpr std::string_view kMessaging = "KOVRA";
constexpr std::string_view kArchiveFolder = "ARQUIVADAS";
constexpr std::string_view kConversationPrefix = "KOVRACONVERSAID_";
constexpr std::string_view kReadingsEnd = "HV.DAT";
constexpr std::string_view kTableEnd = ".DAT";
constexpr std::string_view kRecordFileEnd = ".KREG";
constexpr std::string_view kStoreTablesFolder = "BREDAS";
constexpr std::string_view kStoreTable = "DADUDIZERQUIVOSDIVERSOSSTORE.DAT";
constexpr std::string_view kStoreIdentifiers = "DADUDIZEARQUIVOSDIVERSOSIDF.DAT";
constexpr std::string_view kStoreContent = "ARQUIVOSDIVERSOS";
constexpr std::string_view kAccessSettings = "NYGSR";
constexpr std::array<std::string_view, 3> kAccessSettingsFolders{"BREDAS", "VELTRA", "MIRANO"};
constexpr std::string_view kUsageIndicator = "KOVRAINDICADORUTILIZACAOUSUARIOS.DAT";

struct SectionFile {
    std::string_view File;
    std::string_view Prefix;
};
constexpr std::array<SectionFile, 3> kSectionFiles{{
    {"KOVRACONVERSAS.DAT", "$CNV$"},
    {"KOVRANOTIFICACOES.DAT", "$NTF$"},
    {"KOVRAANUNCIOS.DAT", "$ANC$"},
}};

struct SharedFile {
    std::string_view Folder;
    std::string_view File;
};
// The order matters: MessagingRole takes the first entry to be the messaging users' table.
constexpr std::array<SharedFile, 2> kSharedFiles{{
    {"KOVRAUSUARIOS", "KOVRAUSUARIO.DAT"},
    {"KOVRAASSUNTOS", "KOVRAASSUNTOS.DAT"},
}};

// The test for empty is needed because all_of is true of an empty range.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Answers -1 for a name that is no number. Nine digits at most keep the value within int32
// (999999999 fits), so stol cannot overflow. Leading zeros are accepted: "007" and "7" are both
// company 7.
std::int32_t CompanyOfFolder(std::string_view folder) {
    if (!AllDigits(folder) || folder.size() > 9) return -1;
    return static_cast<std::int32_t>(std::stol(std::string(folder)));
}

// A name that cp1252 cannot hold is folded from its UTF-8 bytes instead, so it still gets a
// component to compare.
std::string FoldedName(const std::filesystem::path& part) {
    const auto cp1252 = Utf8ToCp1252(part.string());
    return FileNameFold(cp1252 ? *cp1252 : part.string());
}

// The separator must be the one ServerOwn puts between components, or files added in subfolders
// would not match by name.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += '\\';
        out += part;
    }
    return out;
}

// A file named after a conversation, below the messaging folder.
FileRole ConversationRole(const std::vector<std::string>& parts) {
    // The caller has checked that the name starts with the prefix; substr relies on it. A name too
    // short for a whole key gives a shorter key, not an error.
    FileRole role;
    const std::string& name = parts.back();
    const std::string rest = name.substr(kConversationPrefix.size());
    role.ConversationKey = rest.substr(0, std::min(rest.size(), kConversationKeyLength));
    // The search stops before the last component, so only folders count, not the file's own name.
    role.Archive = std::find(parts.begin(), parts.end() - 1, kArchiveFolder) != parts.end() - 1;
    const bool attachmentFolder = parts.size() >= 2 && parts[parts.size() - 2] == "ANEXOS";
    role.Kind = FileKind::ConversationFile;
    // The exact length tells the tables apart, since "HV.DAT" also ends in ".DAT": after the
    // prefix, 58 + 4 = 62 characters make a message table and 58 + 6 = 64 a reading table. A file
    // directly in "ANEXOS" stays an attachment even when it is named like a table.
    if (!attachmentFolder && rest.size() == kConversationKeyLength + kTableEnd.size() &&
        rest.ends_with(kTableEnd)) {
        role.Kind = FileKind::ConversationMessages;
    } else if (!attachmentFolder && rest.size() == kConversationKeyLength + kReadingsEnd.size() &&
               rest.ends_with(kReadingsEnd)) {
        role.Kind = FileKind::ConversationReadings;
    }
    return role;
}

FileRole MessagingRole(const std::vector<std::string>& parts) {
    FileRole role;
    role.Messaging = true;
    role.Archive = std::find(parts.begin(), parts.end(), kArchiveFolder) != parts.end();
    const std::string& name = parts.back();
    if (parts.size() == 2 && name == kUsageIndicator) {
        role.Kind = FileKind::OfficeSettings;
        return role;
    }
    for (const auto& shared : kSharedFiles) {
        if (parts.size() == 3 && parts[1] == shared.Folder && name == shared.File) {
            role.Kind = FileKind::SharedTable;
            // Compares addresses, so the loop must go by reference; a copy would never be the
            // array's first element.
            role.MessagingUsers = &shared == &kSharedFiles[0];
            return role;
        }
    }
    // Comes before the record-file test, so a conversation's file ending in ".KREG" keeps its
    // conversation key.
    if (name.starts_with(kConversationPrefix)) {
        FileRole conversation = ConversationRole(parts);
        conversation.Messaging = true;
        return conversation;
    }
    for (const auto& section : kSectionFiles) {
        if (name != section.File || parts.size() < 3) continue;
        role.Kind = FileKind::Section;
        role.SectionPrefix = section.Prefix;
        // Replaces the wider answer above: a section's table is an archive only when its immediate
        // folder is the archive folder.
        role.Archive = parts[parts.size() - 2] == kArchiveFolder;
        return role;
    }
    if (name.ends_with(kRecordFileEnd)) role.Kind = FileKind::RecordFile;
    return role;
}

}  // namespace

OfficeMap::OfficeMap(std::filesystem::path root) : root_(std::move(root)) {
    for (auto name : kServerRootFiles)
        serverFolded_.push_back(FileNameFold(name));
}

void OfficeMap::AddServerFile(const std::filesystem::path& file) {
    const auto path = file.is_absolute() ? file : root_ / file;
    // Kept even when the file lies outside the root and has no folded name, so that a hard link to
    // it from inside the root is still recognised by identity.
    serverFiles_.push_back(path);
    auto parts = FoldedParts(path);
    if (!parts.empty()) serverFolded_.push_back(Joined(parts));
}

std::vector<std::string> OfficeMap::FoldedParts(const std::filesystem::path& mapped) const {
    std::vector<std::string> parts;
    // Works on the text of the paths alone and does not follow links, so the caller must have
    // resolved them already.
    const auto relative = mapped.lexically_normal().lexically_relative(root_.lexically_normal());
    if (relative.empty() || relative.is_absolute()) return parts;
    for (const auto& part : relative) {
        if (part.empty() || part == ".") continue;
        // A ".." left after normalising means the path leaves the root; the parts gathered so far
        // are dropped.
        if (part == "..") return {};
        parts.push_back(FoldedName(part));
    }
    return parts;
}

bool OfficeMap::ServerOwn(const std::filesystem::path& mapped) const {
    const auto parts = FoldedParts(mapped);
    if (parts.empty()) return false;
    // Dot names are the server's (its folder ".server" among them).
    for (const auto& part : parts) {
        if (part.starts_with('.')) return true;
    }
    // By name, also for a file not made yet, with the trailing blanks and
    // dots a workstation's file system drops, and for anything beneath one.
    std::string folded;
    for (auto part : parts) {
        while (!part.empty() && (part.back() == ' ' || part.back() == '.'))
            part.pop_back();
        folded += folded.empty() ? part : "\\" + part;
        // Tested after each component, so a server file's name also covers what is asked for
        // beneath it: "dataserver.ini. \x" is trimmed to the settings file's name at its first
        // component and matches there.
        if (std::find(serverFolded_.begin(), serverFolded_.end(), folded) != serverFolded_.end())
            return true;
    }
    // Another name of one of them (a hard link) is still that file.
    const auto identity = FileIdentityAt(mapped);
    // With no identity to compare, the names above have already decided.
    if (!identity) return false;
    for (auto name : kServerRootFiles) {
        if (FileIdentityAt(root_ / std::string(name)) == identity) return true;
    }
    for (const auto& file : serverFiles_) {
        if (FileIdentityAt(file) == identity) return true;
    }
    return false;
}

FileRole OfficeMap::Classify(const std::filesystem::path& mapped) const {
    FileRole role;
    // Must come first, so that a server file placed in an office folder is not given that folder's
    // role.
    if (ServerOwn(mapped)) {
        role.Kind = FileKind::ServerOwn;
        return role;
    }
    const auto parts = FoldedParts(mapped);
    if (parts.empty()) return role;
    const std::string& name = parts.back();
    if (parts.front() == kMessaging && parts.size() >= 2) return MessagingRole(parts);
    // Everything below this folder is content, whatever its name or ending:
    // "ARQUIVOSDIVERSOS\12\a.kreg" is content of company 12, not a record file.
    if (parts.front() == kStoreContent) {
        role.Kind = FileKind::FileStoreContent;
        role.Company = parts.size() >= 2 ? CompanyOfFolder(parts[1]) : 0;
        return role;
    }
    // Matched at any depth, unlike the tables below, which need an exact number of components.
    if (name == kStoreIdentifiers) {
        role.Kind = FileKind::SharedTable;
        return role;
    }
    if (parts.size() == 3 && parts.front() == kStoreTablesFolder && name == kStoreTable) {
        role.Kind = FileKind::FileStoreTable;
        role.Company = CompanyOfFolder(parts[1]);
        return role;
    }
    if (parts.size() == 2 && name == kAccessSettings &&
        std::find(kAccessSettingsFolders.begin(), kAccessSettingsFolders.end(), parts.front()) !=
            kAccessSettingsFolders.end()) {
        role.Kind = FileKind::OfficeSettings;
        return role;
    }
    if (name.ends_with(kRecordFileEnd)) role.Kind = FileKind::RecordFile;
    return role;
}

}  // namespace kovra::server

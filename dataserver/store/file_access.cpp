#include "dataserver/store/file_access.h"

#include <algorithm>

#include "dataserver/store/file_store_access.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_conversas_ctb.h"

namespace kovra::server {

namespace {

using Verdict = BlockView::Verdict;

constexpr std::string_view kConversationFile = "KOVRACONVERSAID_";
// "$CNV$_ssssss_cccccc_yyyymmdd_USRCTBnnnnn_yyyymmddhhmmsszzz"
constexpr std::size_t kConversationKeyLength = 58;
constexpr std::size_t kKeyCompanyAt = 13;
constexpr std::size_t kKeyAuthorAt = 29;
constexpr std::string_view kMessagingFolder = "KOVRA\\";

std::string ClientPathUpper(std::string_view path) {
    std::string upper = UpperText(Trim(std::string(path)));
    std::replace(upper.begin(), upper.end(), '/', '\\');
    return upper;
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Verdict Refusal(bool write) {
    return write ? Verdict::Refused : Verdict::NotFound;
}

}  // namespace

bool FileAccess::Handles(int command) {
    return command == 39 || command == 55 || command == 56 || (command >= 69 && command <= 72);
}

bool FileAccess::IsWrite(int command) {
    return command == 39 || command == 55 || command == 70 || command == 71 || command == 72;
}

Verdict FileAccess::Check(int session, int command, std::string_view path) {
    const SessionAccess* access = gate_.AccessOf(session);
    const bool write = IsWrite(command);
    if (access == nullptr) return Refusal(write);
    const std::string upper = ClientPathUpper(path);
    const std::string root = std::string(tBlocoRegQdArquivosDiversosStore::kContentRoot);
    if (upper == root || upper.starts_with(root + "\\"))
        return FileStoreContent(*access, write, upper);
    if (const auto at = upper.find(kConversationFile); at != std::string::npos) {
        const std::string original = Trim(std::string(path));
        return ConversationFile(session, *access, write,
                                std::string_view(original).substr(at + kConversationFile.size(),
                                                                  kConversationKeyLength));
    }
    if (!write) return Verdict::Go;
    if (upper.starts_with(kMessagingFolder)) {
        const std::string archive =
            "\\" + UpperText(std::string(tBlocoRegKovraConversasCtb::kArchiveFolder));
        if (upper.find(archive + "\\") != std::string::npos || upper.ends_with(archive))
            return access->MayArchive ? Verdict::Go : Verdict::Refused;
        if (command == 39) return Verdict::Go;
    }
    return Verdict::Refused;
}

Verdict FileAccess::FileStoreContent(const SessionAccess& access, bool write,
                                     const std::string& upper) {
    const std::size_t rootLength = tBlocoRegQdArquivosDiversosStore::kContentRoot.size();
    const bool mayChange = MayChangeFileStore(access, gate_.Options());
    if (upper.size() <= rootLength + 1) return !write || mayChange ? Verdict::Go : Verdict::Refused;
    const std::string rest = upper.substr(rootLength + 1);
    const std::string folder = rest.substr(0, rest.find('\\'));
    if (!AllDigits(folder)) return Refusal(write);
    if (access.User.Companies.IndexOfCode(IntFromText(folder)) < 0) return Refusal(write);
    if (write && !mayChange) return Verdict::Refused;
    return Verdict::Go;
}

Verdict FileAccess::ConversationFile(int session, const SessionAccess& access, bool write,
                                     std::string_view key) {
    if (key.size() == kConversationKeyLength &&
        messaging_.ConversationVisible(session, access, key))
        return Verdict::Go;
    if (!write || key.size() != kConversationKeyLength) return Refusal(write);
    // Archiving removes the files after the record left the section: its
    // author, or a user with right 71 for one of his companies.
    if (key.substr(kKeyAuthorAt, access.UserKey.size()) == access.UserKey) return Verdict::Go;
    const int32_t company = IntFromText(std::string(key.substr(kKeyCompanyAt, 6)));
    return access.MayArchive && access.User.Companies.IndexOfCode(company) >= 0 ? Verdict::Go
                                                                                : Verdict::Refused;
}

}  // namespace kovra::server

/*
 * Decides whether a session may run a file command on a path, from the kind of file that its role
 * names. Check settles the simple kinds itself and passes conversation tables, conversation files
 * and file-store contents to one helper each. The helpers combine the session's access from the
 * gate with what the messaging rules say about the conversation key. The class keeps no state
 * beyond its two references, so each verdict depends on the session's access and the role at the
 * time of the call.
 */
#include "dataserver/store/file_access.h"

#include "dataserver/store/file_store_access.h"
#include "foundation/number_text.h"

namespace kovra::server {

namespace {

using Verdict = BlockView::Verdict;

// Positions in a conversation key, counted from zero: the company takes the six characters at 13
// to 18 and the author's key starts at 29. The key's length must be checked before they are used,
// because substr throws when the start lies past the end.
constexpr std::size_t kKeyCompanyAt = 13;
constexpr std::size_t kKeyAuthorAt = 29;
constexpr int kCreateFolder = 39;
constexpr int kDelete = 55;

Verdict Refusal(bool write) {
    return write ? Verdict::Refused : Verdict::NotFound;
}

}  // namespace

bool FileAccess::Handles(int command) {
    return command == 39 || command == 55 || command == 56 || (command >= 69 && command <= 72);
}

// Of the commands that Handles accepts, only 56 (does it exist) and 69 (open to read) are reads;
// whatever can create, change or delete counts as a write.
bool FileAccess::IsWrite(int command) {
    return command == 39 || command == 55 || command == 70 || command == 71 || command == 72;
}

Verdict FileAccess::Check(int session, int command, const std::filesystem::path& mapped,
                          const FileRole& role) {
    const SessionAccess* access = gate_.AccessOf(session);
    const bool write = IsWrite(command);
    // A session without an access record is denied before the kind of file is looked at, so even
    // files that anyone may read stay closed to it.
    if (access == nullptr) return Refusal(write);
    switch (role.Kind) {
        case FileKind::ServerOwn:
        case FileKind::Section:
        case FileKind::SharedTable:
        case FileKind::FileStoreTable:
            return Refusal(write);
        case FileKind::ConversationMessages:
        case FileKind::ConversationReadings:
            return ConversationTable(session, *access, command, role);
        case FileKind::ConversationFile:
            return ConversationFile(session, *access, command, role);
        case FileKind::FileStoreContent:
            return FileStoreContent(*access, write, role);
        case FileKind::RecordFile:
            // Archiving hands the conversation's record over as a record file.
            if (!write)
                return messaging_.ExportedBy(session, mapped) ? Verdict::Go : Verdict::NotFound;
            // Commands 70 to 72 are what can pass here; folders and deletions stay refused even
            // with the right.
            return role.Archive && command != kCreateFolder && command != kDelete &&
                           access->MayArchive
                       ? Verdict::Go
                       : Verdict::Refused;
        case FileKind::OfficeSettings:
            return write ? Verdict::Refused : Verdict::Go;
        case FileKind::Other:
            break;
    }
    // Only FileKind::Other gets this far, as the other cases have returned.
    if (!write) return Verdict::Go;
    if (role.Messaging) {
        // The archive test comes before the folder test, so creating a folder inside an archive
        // needs the right too.
        if (role.Archive) return access->MayArchive ? Verdict::Go : Verdict::Refused;
        if (command == kCreateFolder) return Verdict::Go;
    }
    return Verdict::Refused;
}

Verdict FileAccess::FileStoreContent(const SessionAccess& access, bool write,
                                     const FileRole& role) {
    const bool mayChange = MayChangeFileStore(access, gate_.Options());
    // Company 0 skips the test against the user's companies, while a negative number is always
    // denied.
    if (role.Company == 0) return !write || mayChange ? Verdict::Go : Verdict::Refused;
    if (role.Company < 0 || access.User.Companies.IndexOfCode(role.Company) < 0)
        return Refusal(write);
    if (write && !mayChange) return Verdict::Refused;
    return Verdict::Go;
}

Verdict FileAccess::ConversationTable(int session, const SessionAccess& access, int command,
                                      const FileRole& role) {
    const std::string& key = role.ConversationKey;
    const bool visible = key.size() == kConversationKeyLength &&
                         messaging_.ConversationVisible(session, access, key);
    if (!IsWrite(command)) return visible ? Verdict::Go : Verdict::NotFound;
    // Deleting is judged by the key alone, not by visibility, so it still works once the
    // conversation has left the open tables.
    if (command == kDelete) return MayRemove(access, key) ? Verdict::Go : Verdict::Refused;
    // Archiving copies the tables into the archive folder.
    if (command != kCreateFolder && role.Archive && visible && access.MayArchive)
        return Verdict::Go;
    return Verdict::Refused;
}

Verdict FileAccess::ConversationFile(int session, const SessionAccess& access, int command,
                                     const FileRole& role) {
    const std::string& key = role.ConversationKey;
    const bool write = IsWrite(command);
    if (key.size() != kConversationKeyLength) return Refusal(write);
    if (messaging_.ConversationVisible(session, access, key)) {
        if (command == kCreateFolder) return Verdict::Refused;
        if (write && command != kDelete && role.Archive && !access.MayArchive)
            return Verdict::Refused;
        return Verdict::Go;
    }
    if (command != kDelete) return Refusal(write);
    // Archiving removes the files after the record left the section.
    return MayRemove(access, key) ? Verdict::Go : Verdict::Refused;
}

bool FileAccess::MayRemove(const SessionAccess& access, std::string_view key) {
    if (key.size() != kConversationKeyLength) return false;
    if (key.substr(kKeyAuthorAt, access.UserKey.size()) == access.UserKey) return true;
    const int32_t company = IntFromText(std::string(key.substr(kKeyCompanyAt, 6)));
    return access.MayArchive && access.User.Companies.IndexOfCode(company) >= 0;
}

}  // namespace kovra::server

/*
 * Decides what a session may do with a record-block table and which rows and events reach it.
 * MayEnter judges the opening of a table, Check judges a command on it, and Rows, Sees and
 * SeesEvent filter what is read or announced. These methods branch on what KindOf works out and
 * keeps per table. ConversationVisible ties a conversation's own tables to the section tables: it
 * has Rows fill the session's cache and looks the key up there. CloseSession drops what was kept
 * for a session.
 */
#include "dataserver/store/messaging_access.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "dataserver/store/beneath_root.h"
#include "dataserver/store/block_table.h"
#include "dataserver/store/file_store_access.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_conversa_lock.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_reg_conversa.h"
#include "messaging/kovra_visualizacao_mensagens.h"

namespace kovra::server {

namespace {

using Sections = tBlocoRegKovraConversasCtb;

// Written in upper case because ConversationKeyOf compares it with an upper-cased name.
constexpr std::string_view kMessageTablePrefix = "KOVRACONVERSAID_";
constexpr int kReadingsChanged = 100;

// Read in both directions: KindOf goes from a table's name to its key prefix, ConversationVisible
// from a key's prefix to the table names.
struct SectionName {
    std::string_view Table;
    std::string_view KeyPrefix;
};

// No table name here may begin with another one, since KindOf matches by the start of the name and
// a second match would overwrite the first.
constexpr std::array<SectionName, 3> kSections{{
    {Sections::kMessages, "$CNV$"},
    {Sections::kNotifications, "$NTF$"},
    {Sections::kAnnouncements, "$ANC$"},
}};

// Expects upper-case text. The length is compared as well as both ends, so a section's name with
// extra letters before the archive suffix is not accepted.
bool IsSectionName(std::string_view upper) {
    for (const auto& section : kSections) {
        if (upper == section.Table) return true;
        if (upper.size() == section.Table.size() + Sections::kArchiveSuffix.size() &&
            upper.starts_with(section.Table) && upper.ends_with(Sections::kArchiveSuffix))
            return true;
    }
    return false;
}

// The suffix is tested first, so the subtraction of lengths cannot run below zero. What is left
// may be a section's name or its archive's.
bool IsSectionLock(const std::string& upper) {
    const auto suffix = tBlocoRegKovraConversaLock::kSuffix;
    return upper.ends_with(suffix) &&
           IsSectionName(std::string_view(upper).substr(0, upper.size() - suffix.size()));
}

// The conversation key of a message or reading table, by its name or its
// file ("KovraConversaID_" + key, + "HV", + ".dat"); empty for other tables.
std::string ConversationKeyOf(std::string_view name) {
    // Upper case serves the comparisons alone; the key is cut from the name as given, so its own
    // letters keep their case.
    if (!UpperText(std::string(name)).starts_with(kMessageTablePrefix)) return {};
    std::string key(name.substr(kMessageTablePrefix.size()));
    constexpr std::string_view kDat = ".DAT";
    // The extension has to go before the readings suffix, which stands in front of it:
    // "$CNV$_1HV.dat" becomes "$CNV$_1HV" and then "$CNV$_1".
    if (UpperText(key).ends_with(kDat)) key.resize(key.size() - kDat.size());
    const auto readings = tBlocoRegKovraVisualizacaoMensagens::kTableSuffix;
    if (UpperText(key).ends_with(readings)) key.resize(key.size() - readings.size());
    return key;
}

constexpr int kLinkToParentKey = 113;
constexpr int kChildInfo = 114;

// Wiping, loading, deleting by keys, renumbering, removing the file.
bool IsDestructive(int command) {
    return command == 95 || command == 96 || command == 102 || command == 103 || command == 106 ||
           command == 119;
}

// Decides more than the wording of a refusal: CheckSection, CheckShared and the file store rule
// let through what is not listed here and has no case of its own. A new writing command must be
// added to this list.
bool IsWrite(int command) {
    return command == 90 || command == 104 || command == 91 || command == 93 || command == 102 ||
           command == 95 || command == 96 || command == 103 || command == 106 || command == 119;
}

// Departments 1 to 3 have a bit; 0, 4 or a negative number has none.
bool HasNoDepartmentBit(int32_t department) {
    return department < 1 || department > 3;
}

}  // namespace

// Both arguments are kept as references, so they must outlive this object.
MessagingAccess::MessagingAccess(const AccessGate& gate, BlockRegistry& registry)
    : gate_(gate), registry_(registry) {}

// Without this, a later session given the same number would inherit the exported files and cached
// rows. The kinds stay, as they belong to tables and not to sessions.
void MessagingAccess::CloseSession(int session) {
    exports_.erase(session);
    for (auto it = cache_.begin(); it != cache_.end();) {
        it = it->first.first == session ? cache_.erase(it) : std::next(it);
    }
}

// Kept by the table's address and checked against its names, so that a table
// made later at the same address is known afresh.
const MessagingAccess::Kind& MessagingAccess::KindOf(const BlockTable& table) {
    constexpr std::size_t kMaxKinds = 4096;
    auto found = kinds_.find(&table);
    if (found != kinds_.end() && found->second.Name == table.Name() &&
        found->second.ClientFile == table.ClientFile()) {
        return found->second;
    }
    // Emptying the map loses nothing but work, since an entry can be worked out again from its
    // table. Refreshing an existing entry does not trigger it.
    if (found == kinds_.end() && kinds_.size() >= kMaxKinds) kinds_.clear();
    Kind& kind = kinds_[&table];
    // A reused entry is reset first, because the two branches below set different fields: the
    // in-memory one leaves Role and ConversationKey alone.
    kind = Kind{};
    kind.Name = table.Name();
    kind.ClientFile = table.ClientFile();
    // A table in memory has no file to ask the office map about, so its name decides. Role stays
    // Other, which keeps it out of the shared-table and conversation branches of Check.
    if (table.InMemory()) {
        const std::string upper = UpperText(table.Name());
        kind.Section = IsSectionName(upper);
        for (const auto& section : kSections) {
            if (kind.Section && upper.starts_with(section.Table)) {
                kind.SectionPrefix = section.KeyPrefix;
                // IsSectionName has already accepted the name, so a length other than the bare
                // section's can come only from the archive suffix.
                kind.Archive = upper.size() != section.Table.size();
            }
        }
        kind.SectionLock = IsSectionLock(upper);
        kind.FileStoreCompany = FileStoreCompany(table.Name());
        return kind;
    }
    const FileRole role = registry_.Office().Classify(table.File());
    kind.Role = role.Kind;
    kind.MessagingUsers = role.MessagingUsers;
    kind.ConversationKey = role.ConversationKey;
    kind.Section = role.Kind == FileKind::Section;
    kind.SectionPrefix = role.SectionPrefix;
    kind.Archive = role.Archive;
    // Copied for file store tables alone, because Check takes a nonzero company as the sign of
    // such a table.
    if (role.Kind == FileKind::FileStoreTable) kind.FileStoreCompany = role.Company;
    return kind;
}

tRegKovraConversa MessagingAccess::Conversation(const std::string& data) {
    tRegKovraConversa conversation;
    tBlocoRegKovraConversa::FillFromText(data, conversation);
    return conversation;
}

bool MessagingAccess::Visible(const SessionAccess& access, const std::string& data) {
    return VisibleToUser(Conversation(data), access.User);
}

// The author passes on his name alone, before visibility is looked at; anyone else needs both the
// archiving right and sight of the conversation. UserKey is compared untrimmed, so it must carry
// no surrounding blanks.
bool MessagingAccess::MayChange(const SessionAccess& access, const std::string& data) {
    const tRegKovraConversa conversation = Conversation(data);
    if (Trim(conversation.Author) == access.UserKey) return true;
    return access.MayArchive && VisibleToUser(conversation, access.User);
}

bool MessagingAccess::MayCreate(const SessionAccess& access, const std::string& data,
                                std::string_view prefix, std::string_view key) {
    tRegKovraConversa conversation = Conversation(data);
    if (Trim(conversation.Author) != access.UserKey) return false;
    // The key is rebuilt from the record's own fields and compared, so a row cannot be filed under
    // a key that tells of another author or company than its contents. A request without a key
    // skips this test.
    if (!key.empty() && !prefix.empty() && key != ConversationKey(prefix, conversation))
        return false;
    return MayPostTo(access, conversation);
}

// Takes the conversation by value because the author is blanked below; the caller's copy stays
// whole.
bool MessagingAccess::MayPostTo(const SessionAccess& access, tRegKovraConversa conversation) {
    if (access.User.Companies.IndexOfCode(conversation.Company.Code) < 0) return false;
    if (HasNoDepartmentBit(conversation.Department)) return true;
    // Seen by the rule as if someone else had opened it: his department too.
    conversation.Author.clear();
    return VisibleToUser(conversation, access.User);
}

BlockView::Verdict MessagingAccess::MayEnter(int session, std::string_view table,
                                             std::string_view clientFile) {
    const SessionAccess* access = gate_.AccessOf(session);
    if (access == nullptr) return Verdict::NotFound;
    // Without a client file the table's name is the only thing to judge by; with one, the office
    // map's view of the path decides and the name is not used.
    if (clientFile.empty()) {
        if (const int32_t company = FileStoreCompany(table); company > 0)
            return access->User.Companies.IndexOfCode(company) >= 0 ? Verdict::Go
                                                                    : Verdict::NotFound;
        // An empty key means the name is not that of a message or reading table, and such a table
        // may be entered.
        const std::string key = ConversationKeyOf(table);
        if (key.empty()) return Verdict::Go;
        return ConversationVisible(session, *access, key) ? Verdict::Go : Verdict::NotFound;
    }
    // A path the registry refuses is answered by the entry itself.
    const auto mapped = registry_.Map(clientFile);
    if (!mapped.Ok()) return Verdict::Go;
    const FileRole role = registry_.Office().Classify(mapped.Path);
    switch (role.Kind) {
        case FileKind::FileStoreTable:
            return access->User.Companies.IndexOfCode(role.Company) >= 0 ? Verdict::Go
                                                                         : Verdict::NotFound;
        case FileKind::ConversationMessages:
        case FileKind::ConversationReadings:
            // Files in the active folders need the conversation in the active section, while files
            // in the archive folder accept it from either section table.
            return ConversationVisible(session, *access, role.ConversationKey, !role.Archive)
                       ? Verdict::Go
                       : Verdict::NotFound;
        // Entered without a look at the rows, because Check, Rows and Sees apply the rules to
        // these tables afterwards.
        case FileKind::Section:
        case FileKind::SharedTable:
            return Verdict::Go;
        case FileKind::Other:
            // Tables already there; none made where the office keeps none.
            return StatNoFollow(mapped.Path) ? Verdict::Go : Verdict::NotFound;
        // A kind without a case above is kept out, so a new FileKind stays closed until it is
        // given one.
        default:
            return Verdict::NotFound;
    }
}

// In the session's own open section table of the key's prefix, or its
// archive: the table the office map knows as that section's file.
bool MessagingAccess::ConversationVisible(int session, const SessionAccess& access,
                                          std::string_view key, bool onlyActive) {
    for (const auto& section : kSections) {
        if (!key.starts_with(section.KeyPrefix)) continue;
        const std::string names[] = {
            std::string(section.Table),
            std::string(section.Table) + std::string(Sections::kArchiveSuffix)};
        for (const auto& name : names) {
            // The first name is the active table, the second its archive; comparing addresses
            // tells which one the loop is at.
            const bool archive = &name != &names[0];
            if (archive && onlyActive) continue;
            SessionTable* state = registry_.Find(session, name);
            // A section table in memory would be known by its name alone, with no file of the
            // office behind it, so it does not count as proof.
            if (state == nullptr || !state->Table || state->Table->InMemory()) continue;
            const Kind& kind = KindOf(*state->Table);
            // The file must belong to the same section, and be active or archived just as the name
            // says. An archive file opened under the active table's name is passed over.
            if (!kind.Section || kind.SectionPrefix != section.KeyPrefix || kind.Archive != archive)
                continue;
            // The rows the session sees, kept while the table does not change.
            Rows(session, *state->Table, state->KeyOrder);
            // Rows was called for its effect on this entry, and its result is not needed. A new
            // entry has a null Access and therefore never matches.
            const Cached& cached = cache_[{session, state->Table.get()}];
            if (cached.Access == &access && cached.Keys.contains(std::string(key))) return true;
        }
    }
    return false;
}

// Rules that hold whatever the table is come first: a known session, the kinds of event, and links
// to a conversation. Then the first branch that fits the table's kind decides, and a table that
// fits none is left open.
BlockView::Verdict MessagingAccess::Check(int session, int command, BlockTable& table,
                                          const RequestParams& params) {
    const SessionAccess* access = gate_.AccessOf(session);
    // Without access rights a read looks like an absent record, while a write gets an error the
    // client can notice.
    if (access == nullptr) return IsWrite(command) ? Verdict::Refused : Verdict::NotFound;
    // Here only the kind of event is tested; for a section table, CheckSection goes on to look at
    // the conversation it is about.
    if (command == 115) {
        const int kind = params.Int("SDID1");
        if (kind != kReadingsChanged && kind != kEventMessagesChanged) return Verdict::Refused;
    }
    const Kind& kind = KindOf(table);
    if (command == kLinkToParentKey) {
        // A child link only to a conversation the user sees; a conversation's
        // own tables only to that conversation.
        const std::string key = params.TextOr("SDCHAVE", "");
        const bool conversationKey = std::any_of(
            kSections.begin(), kSections.end(),
            [&key](const SectionName& section) { return key.starts_with(section.KeyPrefix); });
        // A key without a section prefix is no conversation's key, so it passes without a lookup
        // unless the table belongs to a conversation and the keys differ.
        if (!kind.ConversationKey.empty() && key != kind.ConversationKey) return Verdict::Refused;
        if (conversationKey && !ConversationVisible(session, *access, key)) return Verdict::Refused;
    }
    if (kind.Section) return CheckSection(*access, kind, command, table, params);
    if (kind.SectionLock) return CheckLock(session, command, table, params);
    if (kind.Role == FileKind::SharedTable)
        return CheckShared(*access, kind, command, table, params);
    // Reads fall through to the end: the company was already tested by MayEnter.
    if (kind.FileStoreCompany != 0 && IsWrite(command))
        return MayChangeFileStore(*access, gate_.Options()) ? Verdict::Go : Verdict::Refused;
    // A conversation's tables are written record by record; no client wipes
    // them, loads them or removes their file through the table.
    if ((kind.Role == FileKind::ConversationMessages ||
         kind.Role == FileKind::ConversationReadings) &&
        IsDestructive(command))
        return Verdict::Refused;
    return Verdict::Go;
}

BlockView::Verdict MessagingAccess::CheckShared(const SessionAccess& access, const Kind& kind,
                                                int command, BlockTable& table,
                                                const RequestParams& params) {
    if (!IsWrite(command)) return Verdict::Go;
    if (access.MayArchive || MayChangeFileStore(access, gate_.Options())) return Verdict::Go;
    if (!kind.MessagingUsers) return Verdict::Refused;
    // His own record, under his own key (the messaging windows keep it).
    const std::string key = params.TextOr("SDCHAVE", "");
    switch (command) {
        case 90:
        case 104:
            return key == access.UserKey ? Verdict::Go : Verdict::Refused;
        case 91: {
            auto old = table.ByHandle(params.Int("SDINTEGER"));
            if (!old) return Verdict::Go;
            // Both keys must be his. Testing the old one alone would let him rename his record to
            // another user's key; testing the new one alone would let him overwrite another user's
            // record with his own.
            return old->Key == access.UserKey && key == access.UserKey ? Verdict::Go
                                                                       : Verdict::Refused;
        }
        default:
            return Verdict::Refused;
    }
}

void MessagingAccess::Exported(int session, const std::filesystem::path& file) {
    constexpr std::size_t kMaxExports = 4096;
    auto& files = exports_[session];
    // A full set is emptied before the new file goes in, so the latest export is always known to
    // ExportedBy, while earlier ones of that session are forgotten.
    if (files.size() >= kMaxExports) files.clear();
    files.insert(file);
}

bool MessagingAccess::ExportedBy(int session, const std::filesystem::path& file) const {
    auto found = exports_.find(session);
    return found != exports_.end() && found->second.contains(file);
}

BlockView::Verdict MessagingAccess::CheckSection(const SessionAccess& access, const Kind& kind,
                                                 int command, BlockTable& table,
                                                 const RequestParams& params) {
    switch (command) {
        case 90:
        case 104:
            return MayCreate(access, params.TextOr("SDDADOS", ""), kind.SectionPrefix,
                             params.TextOr("SDCHAVE", ""))
                       ? Verdict::Go
                       : Verdict::Refused;
        case 91: {
            auto old = table.ByHandle(params.Int("SDINTEGER"));
            // The table has no such row, so there is nothing to protect and it gives its own
            // answer. The other cases by handle do the same, apart from events.
            if (!old) return Verdict::Go;  // answered as absent by the table
            const std::string data = params.TextOr("SDDADOS", "");
            // Compared even for a user who may archive, so nobody hands a conversation over to
            // another author by changing it.
            const bool sameAuthor =
                Trim(Conversation(old->Data).Author) == Trim(Conversation(data).Author);
            // A conversation keeps its key: the key names its files.
            const std::string key = params.TextOr("SDCHAVE", "");
            const bool sameKey = key.empty() || key == old->Key;
            // Nor moves to a company or department he may not post to.
            const tRegKovraConversa before = Conversation(old->Data);
            const tRegKovraConversa after = Conversation(data);
            // Posting rights are asked for only on a real move. From department 1 to 2 the new
            // place is tested; a record staying in 2 is not, so an author can still edit it after
            // losing that department.
            const bool moved =
                before.Company.Code != after.Company.Code || before.Department != after.Department;
            if (moved && !MayPostTo(access, after)) return Verdict::Refused;
            return MayChange(access, old->Data) && sameAuthor && sameKey ? Verdict::Go
                                                                         : Verdict::Refused;
        }
        case 93: {
            auto old = table.ByHandle(params.Int("SDINTEGER"));
            if (!old) return Verdict::Go;
            return MayChange(access, old->Data) ? Verdict::Go : Verdict::Refused;
        }
        case kChildInfo: {
            auto record = table.ByHandle(params.Int("SDINTEGER"));
            return !record || Visible(access, record->Data) ? Verdict::Go : Verdict::NotFound;
        }
        case 115: {
            auto record = table.ByHandle(params.Int("SDINTEGER"));
            // An event may name its conversation by handle or by key. If neither finds a record it
            // is refused, since there is no conversation to judge it by.
            if (!record) record = table.ByKey(params.TextOr("SDCHAVE", ""), false);
            return record && Visible(access, record->Data) ? Verdict::Go : Verdict::Refused;
        }
        // IsWrite does not list 120, so a conversation the user may not change is answered as
        // absent, not as refused. A missing or non-positive handle names no record to test.
        case 120: {
            const int32_t handle = params.Has("SDINTEGER") ? params.Int("SDINTEGER") : 0;
            if (handle <= 0) return Verdict::Go;
            auto record = table.ByHandle(handle);
            if (!record) return Verdict::Go;
            return MayChange(access, record->Data) ? Verdict::Go : Verdict::NotFound;
        }
        // The writes that arrive here are the ones IsDestructive names. They reach beyond one
        // record, so no single author could be tested for them.
        default:
            return IsWrite(command) ? Verdict::Refused : Verdict::Go;
    }
}

BlockView::Verdict MessagingAccess::CheckLock(int session, int command, BlockTable& table,
                                              const RequestParams& params) {
    if (command != 93) return Verdict::Go;
    const int32_t handle = params.Int("SDINTEGER");
    if (!table.ByHandle(handle)) return Verdict::Go;
    // The session that owns the lock row may delete it; otherwise one session could release a lock
    // another still relies on.
    return table.OwnerOf(handle) == session ? Verdict::Go : Verdict::Refused;
}

// Returns null when there is nothing to filter, because the table is no section or the session has
// no access. The rows belong to the cache: a later call for the same session and table may rebuild
// them, and CloseSession frees them.
const std::vector<BlockRecord>* MessagingAccess::Rows(int session, BlockTable& table,
                                                      bool keyOrder) {
    const SessionAccess* access = gate_.AccessOf(session);
    if (access == nullptr || !KindOf(table).Section) return nullptr;
    Cached& cached = cache_[{session, &table}];
    // Access covers changed rights, Stamp and Count cover changes of the table, and KeyOrder
    // covers the order asked for. If any one differs, the rows are read again.
    if (cached.Access == access && cached.Stamp == table.Stamp() && cached.Count == table.Count() &&
        cached.KeyOrder == keyOrder) {
        return &cached.Rows;
    }
    cached.Rows.clear();
    cached.Keys.clear();
    for (auto& record : table.ByPosition(0, table.Count(), keyOrder)) {
        if (!Visible(*access, record.Data)) continue;
        // The key is copied before the record is moved into the rows, as the move may leave it
        // empty.
        cached.Keys.insert(record.Key);
        cached.Rows.push_back(std::move(record));
    }
    cached.Access = access;
    cached.Stamp = table.Stamp();
    cached.Count = table.Count();
    cached.KeyOrder = keyOrder;
    return &cached.Rows;
}

// Judges the record handed in and leaves the cache alone, so it costs one decoding of the record
// and no reading of the table.
bool MessagingAccess::Sees(int session, BlockTable& table, const BlockRecord& record) {
    const SessionAccess* access = gate_.AccessOf(session);
    if (access == nullptr) return false;
    if (!KindOf(table).Section) return true;
    return Visible(*access, record.Data);
}

bool MessagingAccess::SeesEvent(int session, BlockTable& table, const DataEvent& event) {
    const SessionAccess* access = gate_.AccessOf(session);
    if (access == nullptr) return false;
    if (!KindOf(table).Section) return true;
    // While the record exists its present contents decide; the key is a fallback for rows already
    // gone.
    if (auto record = table.ByHandle(event.Handle)) return Visible(*access, record->Data);
    // A deleted conversation: its key names its author and company.
    const std::string author = "_" + access->UserKey + "_";
    if (event.Key.find(author) != std::string::npos) return true;
    // The prefix fills positions 0 to 4, an underscore 5 and six characters 6 to 11, so the
    // company field begins at 12.
    constexpr std::size_t kCompanyAt = 12;  // "$CNV$_ssssss" then "_cccccc_"
    for (int32_t i = 0; i < access->User.Companies.Count(); ++i) {
        char company[16];
        // Company 7 gives "_000007_", the eight characters compared below.
        std::snprintf(company, sizeof company, "_%06d_", access->User.Companies.Entry(i).Code);
        if (event.Key.compare(kCompanyAt, 8, company) == 0) return true;
    }
    return false;
}

}  // namespace kovra::server

/*
 * Keeps the table of user keys and names, both as a loaded block in key order and on the data
 * server. Lookups use the loaded block alone. EnsureUser is the path that writes: it searches the
 * block, then either hands the entry to RefreshName or a new key to InsertUser, and both change
 * the block only after the server has answered. Names pass through StoredUserName first, so that a
 * comparison with a stored name is between equal forms.
 */
#include "messaging/kovra_usuarios.h"

#include <cstdint>
#include <vector>

#include "foundation/comma_list.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_folder.h"
#include "messaging/single_line.h"

namespace kovra {

namespace rh = record_header;

namespace {

std::string NameAt(const char* record) {
    return std::string(rh::CountedText(record + tBlocoRegKovraUsuarios::kNameAt)
                           .substr(0, tRegKovraUsuario::kNameCapacity));
}

void SetName(char* record, std::string_view name) {
    rh::SetCountedText(record + tBlocoRegKovraUsuarios::kNameAt, name,
                       tRegKovraUsuario::kNameCapacity);
}

}  // namespace

std::string StoredUserName(std::string_view name) {
    // Trimming comes before the cut, so leading blanks do not use up the 100 characters.
    return Trim(SingleLine(name)).substr(0, tRegKovraUsuario::kNameCapacity);
}

tBlocoRegKovraUsuarios::tBlocoRegKovraUsuarios(TCD* client)
    : tBlocoRegClienteBC(kRecordSize, std::string(kTableName), client) {
    FileName = KovraFile(kFile);
    // The key does not depend on the mode; a mode above 0 keeps loads sorted.
    SetSortMode(1);
}

std::string tBlocoRegKovraUsuarios::Key(int32_t i) const {
    return std::string(rh::Key(At(i)));
}

void tBlocoRegKovraUsuarios::SetFromText(const std::string& text, char* record) {
    const auto values = SplitFields(text, ',', false, true);
    SetName(record, Trim(ListItem(values, 1)).substr(0, tRegKovraUsuario::kNameCapacity));
}

std::string tBlocoRegKovraUsuarios::ToText(const char* record) const {
    return QuotedList("", {StoredUserName(NameAt(record))});
}

void tBlocoRegKovraUsuarios::CopyRecord(const char* from, char* to) {
    tBlocoRegClienteBC::CopyRecord(from, to);
    SetName(to, NameAt(from));
}

bool tBlocoRegKovraUsuarios::OpenAndLoad(ProgressIndicator* progress) {
    return Open("", true, false, 0, true, progress, true, false);
}

tRegKovraUsuario tBlocoRegKovraUsuarios::UserOf(const char* record) {
    return {rh::Handle(record), rh::Id(record), std::string(rh::Key(record)), NameAt(record)};
}

std::optional<tRegKovraUsuario> tBlocoRegKovraUsuarios::FindKey(std::string_view key) {
    const char* record = tBlocoDados::FindKey(Trim(key));
    if (record == nullptr) return std::nullopt;
    return UserOf(record);
}

std::string tBlocoRegKovraUsuarios::NameOfKey(std::string_view key) {
    const auto user = FindKey(key);
    return user ? user->Name : std::string();
}

// Only a name that differs is written, and the server's copy is read first so
// that a name another workstation already corrected is not written again.
std::optional<tRegKovraUsuario> tBlocoRegKovraUsuarios::EnsureUser(std::string_view key,
                                                                   std::string_view name) {
    // Held over the search and the write, so that a second thread asking for the same key waits
    // and then finds the entry the first one added.
    std::lock_guard lock(ensureLock_);
    const std::string wantedKey = Trim(key);
    const std::string wantedName = StoredUserName(name);
    if (wantedKey.empty()) return std::nullopt;
    const char* found = tBlocoDados::FindKey(wantedKey);
    // Current() is the place of the last search, so it has to be taken before anything else moves
    // it. RefreshName works with this position rather than with the pointer.
    const int32_t position = found == nullptr ? -1 : Current();
    // Without a positive entry number nothing is sent to the server: a known user is answered as
    // loaded, even under another name, and an unknown one gives nothing.
    if (EntryNumber() <= 0) {
        if (found == nullptr) return std::nullopt;
        return UserOf(found);
    }
    if (found != nullptr) {
        if (NameAt(found) == wantedName) return UserOf(found);
        return RefreshName(position, wantedName);
    }
    return InsertUser(wantedKey, wantedName);
}

std::optional<tRegKovraUsuario> tBlocoRegKovraUsuarios::RefreshName(int32_t position,
                                                                    const std::string& name) {
    // Starts as a copy of the loaded entry because Read needs its handle. Working on a copy leaves
    // the entry untouched if the read or the write fails.
    std::vector<char> fresh(At(position), At(position) + RecordSize());
    if (!Read(fresh.data())) return UserOf(At(position));
    if (NameAt(fresh.data()) != name) {
        SetName(fresh.data(), name);
        // On a refused write the caller still gets the user, with the name the block had before.
        if (!Write(fresh.data(), false, true)) return UserOf(At(position));
    }
    // Reached both after a write and when the server already held the wanted name, so the loaded
    // entry catches up in either case.
    SetName(At(position), name);
    return UserOf(At(position));
}

std::optional<tRegKovraUsuario> tBlocoRegKovraUsuarios::InsertUser(const std::string& key,
                                                                   const std::string& name) {
    std::vector<char> record(static_cast<size_t>(RecordSize()), '\0');
    rh::SetKey(record.data(), key);
    SetName(record.data(), name);
    if (!Insert(record.data(), 0, true, false)) {
        const int32_t existing = rh::Handle(record.data());
        // A refused insert answers the handle of the record that already has this key, negated:
        // -42 means record 42. Zero or a positive value names no such record, and INT32_MIN is
        // excluded because its negation overflows.
        if (existing >= 0 || existing == INT32_MIN) return std::nullopt;
        rh::SetHandle(record.data(), -existing);
        // Replaces the prepared record with the server's, so the block receives what is really
        // stored.
        if (!Read(record.data())) return std::nullopt;
    }
    const int32_t at = AddSorted(record.data());
    if (at < 0) return std::nullopt;
    return UserOf(At(at));
}

}  // namespace kovra

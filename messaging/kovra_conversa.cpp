/*
 * Packs conversations into fixed-size records and unpacks them, and turns them into the server's
 * comma-separated text and back. FromRecord and ToRecord are the hub: display keys, shading,
 * visibility and the server calls work on the struct they exchange, so a new field belongs in
 * both, and also in FillFromText and DataText if the server is to store it. The sort mode decides
 * row order, and FindConversation may change it, so positions taken earlier can then point at
 * other rows.
 */
#include "messaging/kovra_conversa.h"

#include <cstring>
#include <vector>

#include "foundation/comma_list.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace rh = record_header;
using Block = tBlocoRegKovraConversa;

namespace {

// Fields are packed without padding, so they can lie at odd addresses: the company code starts 389
// bytes after the header ends. Copying the bytes avoids a misaligned read.
template <typename T>
T Get(const char* record, int32_t at) {
    T value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

// The type of the value decides how many bytes are written, so it must match the field's width.
// That is why the shade calls name uint8_t: a plain 1 or 0 is an int, and its four bytes would run
// past the record, which ends with the one-byte shade.
template <typename T>
void Set(char* record, int32_t at, T value) {
    std::memcpy(record + at, &value, sizeof value);
}

std::string Text(const char* record, int32_t at) {
    return std::string(rh::CountedText(record + at));
}

void SetText(char* record, int32_t at, std::string_view text, int32_t capacity) {
    // The text is cut to the capacity before it is written, so a long one cannot spill into the
    // next field.
    rh::SetCountedText(record + at, text.substr(0, static_cast<size_t>(capacity)), capacity);
}

// Trims before cutting so outer spaces do not use up the width: with a capacity of 3, "  abcd"
// gives "abc", where cutting first would leave only "a".
std::string Cut(const std::string& text, int32_t capacity) {
    return Trim(text).substr(0, static_cast<size_t>(capacity));
}

}  // namespace

tBlocoRegKovraConversa::tBlocoRegKovraConversa(std::string tableName, std::string keyPrefix,
                                               std::string fileName, TCD* client)
    : tBlocoRegClienteBC(kRecordSize, std::move(tableName), client),
      keyPrefix_(std::move(keyPrefix)) {
    FileName = std::move(fileName);
    SetSortMode(kSortLastMessage);
}

// Texts are copied into strings of their own, so the result stays usable after the record is moved
// or removed.
tRegKovraConversa tBlocoRegKovraConversa::FromRecord(const char* r) {
    tRegKovraConversa c;
    c.Handle = rh::Handle(r);
    c.Id = rh::Id(r);
    c.Key = std::string(rh::Key(r));
    c.Created = Get<double>(r, kCreatedAt);
    c.SubjectCode = Get<int32_t>(r, kSubjectCodeAt);
    c.SubjectText = Text(r, kSubjectTextAt);
    c.SubjectComplement = Text(r, kComplementAt);
    c.Department = Get<int16_t>(r, kDepartmentAt);
    c.Year = Get<int16_t>(r, kYearAt);
    c.Month = Get<uint8_t>(r, kMonthAt);
    c.Day = Get<uint8_t>(r, kDayAt);
    c.Author = Text(r, kAuthorAt);
    c.AuthorName = Text(r, kAuthorNameAt);
    c.Company.Code = Get<int32_t>(r, kCompanyCodeAt);
    c.Company.Name = Text(r, kCompanyNameAt);
    c.Company.DisplayName = Text(r, kDisplayNameAt);
    c.Company.Identifier = Text(r, kIdentifierAt);
    c.MessageCount = Get<int32_t>(r, kMessageCountAt);
    c.LastMessage = Get<double>(r, kLastMessageAt);
    c.SeenCount = Get<int32_t>(r, kSeenCountAt);
    c.Shade = Get<uint8_t>(r, kShadeAt) != 0;
    return c;
}

// Overwrites the whole record, seen count and shade included. To change one field, start from
// FromRecord, or the others are reset to the struct's defaults.
void tBlocoRegKovraConversa::ToRecord(const tRegKovraConversa& c, char* r) {
    rh::SetHandle(r, c.Handle);
    rh::SetId(r, c.Id);
    rh::SetKey(r, c.Key);
    Set(r, kCreatedAt, c.Created);
    Set(r, kSubjectCodeAt, c.SubjectCode);
    SetText(r, kSubjectTextAt, c.SubjectText, tRegKovraConversa::kSubjectCapacity);
    SetText(r, kComplementAt, c.SubjectComplement, tRegKovraConversa::kComplementCapacity);
    Set(r, kDepartmentAt, c.Department);
    Set(r, kYearAt, c.Year);
    Set(r, kMonthAt, c.Month);
    Set(r, kDayAt, c.Day);
    SetText(r, kAuthorAt, c.Author, tRegKovraConversa::kAuthorCapacity);
    SetText(r, kAuthorNameAt, c.AuthorName, tRegKovraConversa::kAuthorNameCapacity);
    Set(r, kCompanyCodeAt, c.Company.Code);
    SetText(r, kCompanyNameAt, c.Company.Name, tKovraEmpresa::kNameCapacity);
    SetText(r, kDisplayNameAt, c.Company.DisplayName, tKovraEmpresa::kNameCapacity);
    SetText(r, kIdentifierAt, c.Company.Identifier, tKovraEmpresa::kIdentifierCapacity);
    Set(r, kMessageCountAt, c.MessageCount);
    Set(r, kLastMessageAt, c.LastMessage);
    Set(r, kSeenCountAt, c.SeenCount);
    Set<uint8_t>(r, kShadeAt, c.Shade ? 1 : 0);
}

std::string tBlocoRegKovraConversa::Key(int32_t i) const {
    const char* record = At(i);
    if (record == nullptr) return {};
    // By key or unsorted, the stored key is returned as it is, which is what FindConversation
    // searches for. Other modes build a sort key from the unpacked record on each call.
    if (SortMode() == kSortKey || SortMode() <= 0) return std::string(rh::Key(record));
    return ConversationSortKey(FromRecord(record), SortMode());
}

void tBlocoRegKovraConversa::SetFromText(const std::string& text, char* record) {
    // Starts from the present record because the text carries no handle, identifier, key, seen
    // count or shade; an empty struct would erase them.
    tRegKovraConversa c = FromRecord(record);
    FillFromText(text, c);
    ToRecord(c, record);
}

void tBlocoRegKovraConversa::FillFromText(const std::string& text, tRegKovraConversa& c) {
    // The sixteen positions below follow the order of the list in DataText, for example 4 for the
    // complement and 16 for the last message. Change both together, or stored records will be read
    // into the wrong fields.
    const auto v = SplitFields(text, ',', false, true);
    c.Created = RealFromText(ListItem(v, 1));
    c.SubjectCode = IntFromText(ListItem(v, 2));
    c.SubjectText = Cut(ListItem(v, 3), tRegKovraConversa::kSubjectCapacity);
    c.SubjectComplement = Cut(ListItem(v, 4), tRegKovraConversa::kComplementCapacity);
    c.Department = static_cast<int16_t>(IntFromText(ListItem(v, 5)));
    c.Year = static_cast<int16_t>(IntFromText(ListItem(v, 6)));
    c.Month = static_cast<uint8_t>(IntFromText(ListItem(v, 7)));
    c.Day = static_cast<uint8_t>(IntFromText(ListItem(v, 8)));
    c.Author = Cut(ListItem(v, 9), tRegKovraConversa::kAuthorCapacity);
    c.AuthorName = Cut(ListItem(v, 10), tRegKovraConversa::kAuthorNameCapacity);
    c.Company.Code = IntFromText(ListItem(v, 11));
    c.Company.Name = Cut(ListItem(v, 12), tKovraEmpresa::kNameCapacity);
    c.Company.DisplayName = Cut(ListItem(v, 13), tKovraEmpresa::kNameCapacity);
    c.Company.Identifier = Cut(ListItem(v, 14), tKovraEmpresa::kIdentifierCapacity);
    c.MessageCount = IntFromText(ListItem(v, 15));
    c.LastMessage = RealFromText(ListItem(v, 16));
}

std::string tBlocoRegKovraConversa::ToText(const char* record) const {
    return DataText(FromRecord(record));
}

std::string tBlocoRegKovraConversa::DataText(const tRegKovraConversa& c) {
    // Handle, identifier, key, seen count and shade are left out, so a change to those alone does
    // not alter this text.
    return QuotedList(
        "", {RealText(c.Created), std::to_string(c.SubjectCode), Trim(c.SubjectText),
             Trim(c.SubjectComplement), std::to_string(c.Department), std::to_string(c.Year),
             std::to_string(c.Month), std::to_string(c.Day), Trim(c.Author), Trim(c.AuthorName),
             std::to_string(c.Company.Code), Trim(c.Company.Name), Trim(c.Company.DisplayName),
             Trim(c.Company.Identifier), std::to_string(c.MessageCount), RealText(c.LastMessage)});
}

void tBlocoRegKovraConversa::CopyRecord(const char* from, char* to) {
    // A flat copy is enough because the record holds no pointers. The test avoids memcpy on
    // overlapping memory, which is undefined.
    if (from != to) std::memcpy(to, from, static_cast<size_t>(kRecordSize));
}

bool tBlocoRegKovraConversa::OpenAndLoad(ProgressIndicator* progress) {
    // The index is selected only after a successful open, and failure of either step answers
    // false.
    return Open("", true, true, 0, true, progress, true, false) && SelectIndex(true);
}

tRegKovraConversa tBlocoRegKovraConversa::Entry(int32_t i) const {
    const char* record = At(i);
    return record == nullptr ? tRegKovraConversa{} : FromRecord(record);
}

// Writes in place and does not sort again. After changing a field that the current sort mode uses,
// the caller must re-sort for the row to move. A position outside the block is ignored.
void tBlocoRegKovraConversa::Put(int32_t i, const tRegKovraConversa& conversation) {
    char* record = At(i);
    if (record != nullptr) ToRecord(conversation, record);
}

int32_t tBlocoRegKovraConversa::AddEntry(const tRegKovraConversa& conversation) {
    std::vector<char> record(static_cast<size_t>(kRecordSize), '\0');
    ToRecord(conversation, record.data());
    // A sorted insertion needs a positive sort mode; otherwise the row goes to the end.
    return SortMode() > 0 ? AddSorted(record.data()) : Append(record.data());
}

int32_t tBlocoRegKovraConversa::TotalUnread() const {
    int32_t total = 0;
    for (int32_t i = 0; i < Count(); ++i)
        total += Entry(i).Unread();
    return total;
}

// Groups A, A, B, C get shades 1, 1, 0, 1. The result depends on the row order and the sort mode,
// so it has to be run again after sorting, adding or removing rows.
void tBlocoRegKovraConversa::RecomputeShade() {
    bool shade = false;
    std::string previous;
    for (int32_t i = 0; i < Count(); ++i) {
        tRegKovraConversa c = FromRecord(At(i));
        std::string group = ConversationGroupText(c, SortMode());
        if (group != previous) {
            shade = !shade;
            previous = std::move(group);
        }
        // Writes the single shade byte rather than the whole record, leaving the other fields as
        // they are.
        Set<uint8_t>(At(i), kShadeAt, shade ? 1 : 0);
    }
}

std::string tBlocoRegKovraConversa::ConversationKeyOf(const tRegKovraConversa& c) const {
    return ConversationKey(keyPrefix_, c);
}

std::string tBlocoRegKovraConversa::PartialKeyOf(const tRegKovraConversa& c) const {
    return PartialConversationKey(keyPrefix_, c);
}

int32_t tBlocoRegKovraConversa::FindConversation(std::string_view key) {
    // Sorting is skipped when the block is already in key order, so repeated look-ups do not pay
    // for it again. The block stays in key order afterwards.
    if (SortMode() != kSortKey) SetSortMode(kSortKey);
    return FindKey(key) == nullptr ? -1 : Current();
}

int32_t tBlocoRegKovraConversa::DropInvisible(const tKovraUsuarioLogado& user) {
    int32_t dropped = 0;
    // Goes from the end so that a removal shifts only rows already checked; going forward, the row
    // after a removed one would be skipped.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (VisibleToUser(FromRecord(At(i)), user)) continue;
        if (RemoveLocal(i)) ++dropped;
    }
    return dropped;
}

bool tBlocoRegKovraConversa::InsertConversation(tRegKovraConversa& conversation) {
    std::vector<char> record(static_cast<size_t>(kRecordSize), '\0');
    ToRecord(conversation, record.data());
    const bool inserted = Insert(record.data(), 0, true, false);
    // Copied whether or not the insertion worked, since on a taken key it leads the caller to the
    // existing record: -57 means handle 57.
    conversation.Handle = rh::Handle(record.data());
    return inserted;
}

bool tBlocoRegKovraConversa::ReadConversation(tRegKovraConversa& conversation) {
    std::vector<char> record(static_cast<size_t>(kRecordSize), '\0');
    ToRecord(conversation, record.data());
    // A failed read returns before the caller's struct is touched.
    if (!Read(record.data())) return false;
    // Seen count and shade are not in the server's text, so the caller's values are kept aside and
    // put back after the struct is replaced.
    const int32_t seen = conversation.SeenCount;
    const bool shade = conversation.Shade;
    conversation = FromRecord(record.data());
    conversation.SeenCount = seen;
    conversation.Shade = shade;
    return true;
}

bool tBlocoRegKovraConversa::WriteConversation(const tRegKovraConversa& conversation, bool flag) {
    std::vector<char> record(static_cast<size_t>(kRecordSize), '\0');
    ToRecord(conversation, record.data());
    return Write(record.data(), false, flag);
}

bool tBlocoRegKovraConversa::DeleteConversation(int32_t handle) {
    return tBlocoRegClienteBC::Delete(handle, false, true);
}

// Asks the server rather than the loaded block, so rows dropped by DropInvisible still count. The
// values read are discarded; only whether a record was found matters.
bool tBlocoRegKovraConversa::PartialKeyExists(const tRegKovraConversa& conversation) {
    RecordValues found;
    return ReadByKey(PartialKeyOf(conversation), true, found);
}

}  // namespace kovra

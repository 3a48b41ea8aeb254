/*
 * Keeps rows addressed by Id on top of the positional list, and turns them into captions for
 * display. Look-ups scan in list order and stop at the first match, so a later row with the same
 * Id is reached only by position or iteration. Copying into another id list goes through
 * ReceiveId, which gives derived lists a hook for their own data. Key supplies the order for the
 * chosen sort mode.
 */
#include "foundation/mov_lista_ids.h"

#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

tRegIDs tMovListaIDs::NewIdRow(int32_t id, int32_t value, std::string_view text) {
    tRegIDs row;
    row.Id = id;
    row.Value = value;
    row.Text = std::string(text);
    return row;
}

// Without alwaysNew, an existing row has only its text replaced and keeps its other fields. With
// it, duplicate ids are allowed.
tRegIDs* tMovListaIDs::SetId(int32_t id, std::string_view text, bool alwaysNew) {
    if (!alwaysNew) {
        if (tRegIDs* row = FindId(id)) {
            row->Text = std::string(text);
            return row;
        }
    }
    // The Added hook fires inside AddNew, so it sees the row before its Id and Text are set.
    tRegIDs* row = AddNew();
    row->Id = id;
    row->Text = std::string(text);
    return row;
}

tRegIDs* tMovListaIDs::SetId(int32_t id, int32_t value, bool alwaysNew, std::string_view text) {
    // Must be worked out before SetId, which creates the missing row. An existing row keeps its
    // old Value and takes only the new text.
    const bool existed = !alwaysNew && FindId(id) != nullptr;
    tRegIDs* row = SetId(id, text, alwaysNew);
    if (!existed) row->Value = value;
    return row;
}

const tRegIDs* tMovListaIDs::FindId(int32_t id) const {
    for (const tRegIDs& row : *this) {
        if (row.Id == id) return &row;
    }
    return nullptr;
}

tRegIDs* tMovListaIDs::FindId(int32_t id) {
    // The cast to const selects the other overload; without it this function would call itself
    // endlessly.
    return const_cast<tRegIDs*>(static_cast<const tMovListaIDs*>(this)->FindId(id));
}

std::string tMovListaIDs::TextOf(int32_t id) const {
    const tRegIDs* row = FindId(id);
    return row ? row->Text : std::string();
}

std::string tMovListaIDs::ImageNameOf(int32_t id) const {
    const tRegIDs* row = FindId(id);
    return row ? row->ImageName : std::string();
}

// Turns IndexOf's 0 for "not found" into -1; valid positions start at 1, which is why DeleteId
// tests for more than 0.
int tMovListaIDs::PositionOfId(int32_t id) const {
    const int position = IndexOf(FindId(id));
    return position == 0 ? -1 : position;
}

int32_t tMovListaIDs::IdAt(int position) const {
    const tRegIDs* row = NodeAt(position);
    return row ? row->Id : -1;
}

bool tMovListaIDs::DeleteId(int32_t id) {
    const int position = PositionOfId(id);
    return position > 0 && Delete(position);
}

// Counts characters, sign included: ids 5 and 12 give 2, -12 gives 3, and an empty list gives 0.
int tMovListaIDs::MaxIdWidth() const {
    std::size_t width = 0;
    for (const tRegIDs& row : *this)
        width = std::max(width, std::to_string(row.Id).size());
    return static_cast<int>(width);
}

// withId wins when both flags are set. The width comes from the ids even when Value is the prefix.
std::string tMovListaIDs::Prefixed(const tRegIDs& row, bool withId, bool withValue,
                                   int width) const {
    const std::string caption = Trim(row.Text);
    if (withId) return ZeroPadNumber(width, 0, row.Id) + "-" + caption;
    if (withValue) return ZeroPadNumber(width, 0, row.Value) + "-" + caption;
    return caption;
}

// Appends to strings without clearing it, so a caller can put its own entries first.
void tMovListaIDs::FillStrings(std::vector<std::string>& strings, bool withId,
                               bool withValue) const {
    const int width = MaxIdWidth();
    for (const tRegIDs& row : *this)
        strings.push_back(Prefixed(row, withId, withValue, width));
}

void tMovListaIDs::FillStrings(std::vector<tIdEntry>& entries, bool withId, bool withValue) const {
    const int width = MaxIdWidth();
    for (const tRegIDs& row : *this) {
        entries.push_back(tIdEntry{Prefixed(row, withId, withValue, width), row.Id});
    }
}

// Always adds a row, so duplicate ids survive a copy. ShortText is cut to 255 bytes, and Object is
// not carried over. OnReceived runs last, when the new row is already filled.
tRegIDs* tMovListaIDs::ReceiveId(const tRegIDs& source) {
    tRegIDs* row = SetId(source.Id, source.Text, true);
    row->Text2 = source.Text2;
    row->ImageName = source.ImageName;
    row->ShortText = source.ShortText.substr(0, 255);
    row->Value = source.Value;
    row->Value2 = source.Value2;
    row->Text3 = source.Text3;
    row->Flag = source.Flag;
    OnReceived(source, *row);
    return row;
}

void tMovListaIDs::OnReceived(const tRegIDs&, tRegIDs&) {}

void tMovListaIDs::CopyTo(tMovLista<tRegIDs>& target) const {
    // Only an id list has ReceiveId; any other target takes whole records through the base copy.
    auto* ids = dynamic_cast<tMovListaIDs*>(&target);
    if (!ids) {
        tMovLista<tRegIDs>::CopyTo(target);
        return;
    }
    // Fixed before the loop because the target may be this list: 3 rows copied onto themselves end
    // as 6, where a live count would never be reached.
    const int count = Count();
    for (int position = 1; position <= count; ++position)
        ids->ReceiveId(*NodeAt(position));
}

std::string tMovListaIDs::Key(const tRegIDs& row) const {
    switch (SortMode()) {
        case 1:
            // Keys are compared as text, where "10" would sort before "9"; padding to a common
            // width avoids that.
            return PadNumber(15, 0, row.Id);
        case 2:
            return UpperText(row.Text);
        case 3:
            return UpperText(row.Text2);
        default:
            // With equal empty keys AddSorted appends and Reposition leaves the row where it is.
            return std::string();
    }
}

void tMovListaIDs::Removing(tRegIDs& row) {
    row.Text2.clear();
    row.Text.clear();
    row.ImageName.clear();
    row.Text3.clear();
    row.Object.reset();
    // Called last, so OnRemoving in a derived list finds these texts and Object already emptied,
    // but can still read Id and Value.
    tMovLista<tRegIDs>::Removing(row);
}

}  // namespace kovra

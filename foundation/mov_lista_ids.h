#pragma once

// tMovListaIDs: an identifier table, mapping a small code (as stored in records
// and sent to the data server) to what the user sees: a caption, a picture
// name and, where needed, a second number. Every closed list of choices of the
// system derives from it; the subclass constructor supplies the rows.
// Lookups answer an empty text, -1 or none for absent codes.
//
// The shared tables (Instance()) are built on first use and never changed
// afterwards, so they may be read from any thread. A window that maps rows to
// its own image indexes makes an instance of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/mov_lista.h"

namespace kovra {

struct tRegIDs {
    int32_t Id = 0;
    std::string Text2;      // second caption (sort key of SortMode 3)
    std::string Text;       // caption
    std::string ImageName;  // picture resource; empty for rows without picture
    std::string ShortText;  // up to 255 characters
    std::string Text3;
    int32_t Value = 0;  // a code that goes with the row, or an image index
    int32_t Value2 = 0;
    uint8_t Flag = 0;
    std::shared_ptr<void> Object;  // owned by the row; not copied by ReceiveId
};

// One entry of FillStrings when the code travels with the text.
struct tIdEntry {
    std::string Text;
    int32_t Id = 0;
};

class tMovListaIDs : public tMovLista<tRegIDs> {
  public:
    tMovListaIDs() = default;
    explicit tMovListaIDs(std::vector<tRegIDs> rows) : tMovLista<tRegIDs>(std::move(rows)) {}
    ~tMovListaIDs() override { Clear(); }

    static tRegIDs NewIdRow(int32_t id, std::string_view text) { return NewIdRow(id, 0, text); }
    static tRegIDs NewIdRow(int32_t id, int32_t value, std::string_view text);

    // Unless alwaysNew, an existing code only gets the new caption (its Value
    // stays); otherwise a row is appended. Answers the row.
    tRegIDs* SetId(int32_t id, std::string_view text, bool alwaysNew);
    tRegIDs* SetId(int32_t id, int32_t value, bool alwaysNew, std::string_view text);

    // The first row of that code, in table order.
    const tRegIDs* FindId(int32_t id) const;
    tRegIDs* FindId(int32_t id);
    std::string TextOf(int32_t id) const;
    std::string ImageNameOf(int32_t id) const;
    virtual int PositionOfId(int32_t id) const;  // -1 when absent
    virtual int32_t IdAt(int position) const;    // -1 outside 1..Count
    bool DeleteId(int32_t id);
    // Characters of the widest code written in decimal; 0 when empty.
    int MaxIdWidth() const;

    // Appends each row's trimmed caption, prefixed (withId) by the code or
    // (withValue) by Value, zero-padded to MaxIdWidth, and a hyphen.
    void FillStrings(std::vector<std::string>& strings, bool withId, bool withValue) const;
    void FillStrings(std::vector<tIdEntry>& entries, bool withId, bool withValue) const;

    // Appends a copy of source (always a new row) and answers it.
    virtual tRegIDs* ReceiveId(const tRegIDs& source);
    virtual void OnReceived(const tRegIDs& source, tRegIDs& copy);

    // Into another identifier table: ReceiveId for every row.
    void CopyTo(tMovLista<tRegIDs>& target) const override;
    // 1: code right-aligned in 15; 2: caption upper-cased; 3: Text2 upper-cased.
    std::string Key(const tRegIDs& row) const override;
    void Removing(tRegIDs& row) override;

  private:
    std::string Prefixed(const tRegIDs& row, bool withId, bool withValue, int width) const;
};

}  // namespace kovra

#pragma once
// tBlocoRegKovraCamposEncontrados: the fields of one message in which the
// search text was found, in the order found. Each entry names the field's
// kind (the codes of tIDsKovraCampos), the field's text as stored, and the
// match: its 1-based position in the normalised text and the length of the
// normalised search text.
//
// Entry layout: kind (int16), position (int32), length (int32), then the text
// as an owned std::string* (a line of a message has no length limit). Copies
// (Receive, CopyTo) take a text of their own.
//
// Thread rules: none of its own.

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/data_block.h"

namespace kovra {

// The kinds of field, as tIDsKovraCampos names them.
enum FoundFieldKind : int16_t {
    kFieldMessage = 0,
    kFieldAuthor = 1,
    kFieldAttachment = 2,
    kFieldFileLink = 3,
};

struct tRegKovraCampoEncontrado {
    int16_t Kind = kFieldMessage;
    std::string Text;
    int32_t Position = 0;
    int32_t Length = 0;

    bool operator==(const tRegKovraCampoEncontrado&) const = default;
};

class tBlocoRegKovraCamposEncontrados : public tBlocoDados {
  public:
    static constexpr int32_t kKindAt = 0;
    static constexpr int32_t kPositionAt = 2;
    static constexpr int32_t kLengthAt = 6;
    static constexpr int32_t kTextAt = 10;
    static constexpr int32_t kEntrySize = kTextAt + static_cast<int32_t>(sizeof(void*));

    tBlocoRegKovraCamposEncontrados();
    ~tBlocoRegKovraCamposEncontrados() override;

    void OnRemoving(char* record) override;
    char* Receive(const char* record) override;

    int32_t AddField(const tRegKovraCampoEncontrado& field);
    // A default entry outside the block.
    tRegKovraCampoEncontrado Entry(int32_t i) const;
    // Empties this block and copies every entry of the other.
    void CopyFrom(const tBlocoRegKovraCamposEncontrados& other);
};

}  // namespace kovra

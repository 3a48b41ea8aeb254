#pragma once

// tIDsBlueEmoji: the emoji set. An emoji is stored in a message only as its
// number; the table maps it to a picture name (the captions are empty).
// Numbers: 1-10 hands, 100-113 faces, 200-209 and 211-230 pictures (there is
// no 210). 0 means no emoji.

#include <cstdint>
#include <string_view>

#include "foundation/mov_lista_ids.h"

namespace kovra {

class tIDsBlueEmoji : public tMovListaIDs {
  public:
    // Numbers with a fixed use.
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kDefaultLeading = 1;
    static constexpr int32_t kDefaultTrailing = 3;
    static constexpr int32_t kAttachment = 203;
    static constexpr int32_t kKeyLeading = 229;
    static constexpr int32_t kKeyTrailing = 230;

    tIDsBlueEmoji();
    static const tIDsBlueEmoji& Instance();
};

// What a person calls the emoji of a number, for screen readers ("Sorriso",
// "Polegar para cima"); empty for a number without a row.
std::string_view EmojiName(int32_t number);

}  // namespace kovra

#pragma once

// tBlocoMensHTTP: the web notices, one record per notice: date (dd/mm/yyyy),
// time (hh:mm), kind (tIDsMensTipo), text (owned, possibly several lines,
// released with the record) and the link of an explanatory video (empty for
// this system's notices). Texts are cp1252.
//
// Thread rules: none of its own; the notices thread fills a block and hands
// it over whole to the user-interface thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/data_block.h"

namespace kovra {

struct tRegMensHTTP {
    char Date[11];  // counted text, up to 10
    char Time[9];   // counted text, up to 8
    int16_t Kind;
    std::string* Text;  // owned
    char Link[256];     // counted text, up to 255
};

class tBlocoMensHTTP : public tBlocoDados {
  public:
    tBlocoMensHTTP();
    ~tBlocoMensHTTP() override { Clear(); }

    // Inserts a notice at position `at` (0 is the top); answers its position.
    int32_t InsertNotice(int32_t at, std::string_view date, std::string_view time, int16_t kind,
                         std::string_view text, std::string_view link = {});

    std::string DateOf(int32_t i) const;
    std::string TimeOf(int32_t i) const;
    int16_t KindOf(int32_t i) const;
    std::string TextOf(int32_t i) const;
    std::string LinkOf(int32_t i) const;

    void OnRemoving(char* record) override;

  private:
    const tRegMensHTTP& Notice(int32_t i) const;
};

}  // namespace kovra

#pragma once

// tIDsMensHTTP: the maker's programs whose versions the web notices check,
// by number, with the display name (Text) and the page marker (ShortText).
// Kovra is number 4; its name and marker are settings of the installation
// (website/site_settings.h). The maker's other rows are not part of this
// system and are not listed.

#include "foundation/mov_lista_ids.h"
#include "website/site_settings.h"

namespace kovra {

inline constexpr int32_t kKovraNoticesProgram = 4;

class tIDsMensHTTP : public tMovListaIDs {
  public:
    explicit tIDsMensHTTP(const WebSiteSettings& site);

    std::string DisplayNameOf(int32_t program) const { return TextOf(program); }
    std::string MarkerOf(int32_t program) const;
};

}  // namespace kovra

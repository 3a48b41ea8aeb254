/*
 * Fills one program row from the site settings; MarkerOf answers an empty text for a number
 * without a row.
 */
#include "notices/ids_mens_http.h"

namespace kovra {

tIDsMensHTTP::tIDsMensHTTP(const WebSiteSettings& site) {
    tRegIDs* kovra = SetId(kKovraNoticesProgram, site.KovraName, true);
    kovra->ShortText = site.KovraMarker;
}

std::string tIDsMensHTTP::MarkerOf(int32_t program) const {
    const tRegIDs* row = FindId(program);
    return row ? row->ShortText : std::string();
}

}  // namespace kovra

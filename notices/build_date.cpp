/*
 * Gives the configured build date and the build button's caption, where a site address made only
 * of spaces counts as none.
 */
#include "notices/build_date.h"

namespace kovra {

std::string BuildDateText() {
    return KOVRA_BUILD_DATE;
}

std::string BuildButtonCaption(const std::string& date, const std::string& siteAddress) {
    std::string caption = "Atualizado em " + date;
    if (siteAddress.find_first_not_of(' ') != std::string::npos) caption += "\n" + siteAddress;
    return caption;
}

}  // namespace kovra

#pragma once

// The date this build was made, dd/mm/yyyy: Kovra's own date for the version
// check of the web notices. Taken when the build is configured (from
// SOURCE_DATE_EPOCH when set, so reproducible builds agree).

#include <string>

namespace kovra {

std::string BuildDateText();

// The main window's build button: "Atualizado em " + the date, and on a
// second line the maker's web site when the installation names one.
std::string BuildButtonCaption(const std::string& date, const std::string& siteAddress);

}  // namespace kovra

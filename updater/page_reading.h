#pragma once

// What the updater reads from the maker's page for one program, line by line
// on upper-cased copies (the last matching line wins):
//   Name    code + "_" + the 6 characters after <A HREF="CODE_ + ".exe"
//   Date    the 18 characters after <TD ID="MARKER">
//   Sha256  the 64 characters after <TD ID="MARKERSHA256">, when published
// Characters are copied from the line as they stand.

#include <string>
#include <string_view>

namespace kovra::updater {

struct PackageOnPage {
    std::string Name;  // empty: no package on the page
    std::string Date;
    std::string Sha256;
};

PackageOnPage ReadPackageOnPage(std::string_view page, std::string_view code,
                                std::string_view marker);

}  // namespace kovra::updater

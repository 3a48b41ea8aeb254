#pragma once
// The file-name form of a caption: what stored files' names and the names
// proposed for downloads are built from.

#include <string>
#include <string_view>

namespace kovra {

// Trims, folds accented letters to their plain letter, drops every other
// character outside printable ASCII, keeps only letters, digits and blanks,
// then removes the blanks: "Guia de FGTS" gives "GuiadeFGTS".
std::string FileNameText(std::string_view text);

}  // namespace kovra

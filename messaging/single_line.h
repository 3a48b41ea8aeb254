#pragma once
// Texts that the tables keep on one line (names, subject descriptions). The
// data text drops line breaks silently, which would run two words into one
// ("Folha\r\nMensal" stored as "FolhaMensal"); a pasted or typed line break of
// any form (CR LF, CR, LF) becomes one blank instead.

#include <string>
#include <string_view>

namespace kovra {

std::string SingleLine(std::string_view text);

}  // namespace kovra

#pragma once

// The maker's page "index.htm" and the tags it publishes for each program:
//
//   <TD ID="KOVRAATUALIZACAO">15/12/2026 10:30</TD>     the latest version's date
//   <A HREF="kovra_a1b2c3.exe">                         the latest update package
//   <TD ID="KOVRAATUALIZACAOSHA256">64 hex digits</TD>  the package's SHA-256
//
// Texts are the page's bytes (cp1252).

#include <optional>
#include <string>
#include <string_view>

namespace kovra {

// The page's address under the site ("<site>/index.htm"), and a file's.
std::string PageAddress(std::string_view site);
std::string FileAddress(std::string_view site, std::string_view fileName);

// <TD ID="marker"> upper-cased: the date tag of a program.
std::string DateTag(std::string_view marker);
// <TD ID="markerSHA256"> upper-cased: the checksum tag of a program's package.
std::string ChecksumTag(std::string_view marker);
// <A HREF="code_ upper-cased: the start of a program's package link.
std::string PackageTag(std::string_view code);

// The web notices' reading: the 10 characters after the first occurrence of
// the date tag in the page as received (so a tag in lower case is not
// found); none when absent.
std::optional<std::string> PublishedDate(std::string_view page, std::string_view marker);

}  // namespace kovra

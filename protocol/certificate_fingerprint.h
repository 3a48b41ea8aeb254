// The SHA-256 fingerprint of an X.509 certificate, as both ends show and
// compare it: 32 bytes in upper-case hexadecimal pairs joined by colons
// ("AB:CD:..."). Comparisons ignore case, colons and blanks, so a fingerprint
// copied from any tool's output matches.
#pragma once

#include <string>
#include <string_view>

typedef struct x509_st X509;

namespace kovra {

// Empty when the certificate cannot be encoded.
std::string CertificateFingerprint(X509* certificate);

// True when both name the same 32 bytes; false when either is not a SHA-256
// fingerprint at all.
bool SameFingerprint(std::string_view a, std::string_view b);

// The 64 hexadecimal digits of a fingerprint, upper case; empty when it is not one.
std::string NormalFingerprint(std::string_view text);

}  // namespace kovra

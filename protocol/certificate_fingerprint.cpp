/*
 * Writes a certificate's SHA-256 digest as text and compares such texts by reducing both to bare
 * upper-case digits. Failure is an empty string throughout, which SameFingerprint never accepts as
 * a match.
 */
#include "protocol/certificate_fingerprint.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cctype>

namespace kovra {

std::string CertificateFingerprint(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (certificate == nullptr || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) {
        return {};
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        if (i > 0) text += ':';
        // High half first: 0xAB gives A, then B.
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

std::string NormalFingerprint(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c == ':' || c == ' ' || c == '\t') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // 32 bytes make 64 digits; shorter digests, such as SHA-1's 40, are refused.
    return digits.size() == 64 ? digits : std::string();
}

bool SameFingerprint(std::string_view a, std::string_view b) {
    const std::string left = NormalFingerprint(a);
    // Without the empty check, two unreadable texts would compare equal.
    return !left.empty() && left == NormalFingerprint(b);
}

}  // namespace kovra

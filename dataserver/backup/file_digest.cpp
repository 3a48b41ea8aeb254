/*
 * Wraps OpenSSL's incremental SHA-256 and uses it to hash files piece by piece, so memory use does
 * not grow with file size. Bytes go in through Add in order, and one call of Hex ends the digest.
 */
#include "dataserver/backup/file_digest.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace kovra::server {

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    // The destructor does not run when a constructor throws, so the context is freed here; freeing
    // a null one does nothing.
    if (context_ == nullptr || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context_);
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(context_);
}

void Sha256::Add(std::string_view bytes) {
    EVP_DigestUpdate(context_, bytes.data(), bytes.size());
}

std::string Sha256::Hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, digest, &length);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0x3f becomes "3" then "f", and 32 bytes give 64 digits.
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 15];
    }
    return text;
}

std::optional<std::string> FileSha256(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256 digest;
    std::vector<char> buffer(std::size_t{1} << 20);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        digest.Add({buffer.data(), static_cast<std::size_t>(in.gcount())});
    }
    // Reaching the end sets the fail bit too, so only the bad bit marks a read error.
    if (in.bad()) return std::nullopt;
    return digest.Hex();
}

}  // namespace kovra::server

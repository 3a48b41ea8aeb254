#include "updater/package_file.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/text_rules.h"

namespace kovra::updater {

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

bool MatchesSha256(std::string_view bytes, std::string_view expected) {
    std::string lower = Trim(expected);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == Sha256Hex(bytes);
}

bool LocalPackage::Save(std::string_view bytes, const std::string& fileName) {
    Remove();
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "renovel-XXXXXX").string();
    if (error || fileName.empty() || fileName.find('/') != std::string::npos ||
        mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    folder_ = pattern;
    file_ = folder_ / fileName;
    const int file =
        open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = file >= 0;
    size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = write(file, bytes.data() + written, bytes.size() - written);
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    if (file >= 0 && close(file) != 0) ok = false;
    if (!ok) Remove();
    return ok;
}

bool LocalPackage::Exists() const {
    std::error_code error;
    return !file_.empty() && std::filesystem::exists(file_, error);
}

void LocalPackage::Remove() {
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    folder_.clear();
    file_.clear();
}

}  // namespace kovra::updater

// SHA-256 of bytes and of files, as the snapshot manifest records them
// (64 lower-case hexadecimal digits).
#pragma once

#include <openssl/evp.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kovra::server {

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(std::string_view bytes);
    // The digest of everything added; the object is spent afterwards.
    std::string Hex();

  private:
    EVP_MD_CTX* context_;
};

// The digest of the file's bytes; nothing when it cannot be read.
std::optional<std::string> FileSha256(const std::filesystem::path& file);

}  // namespace kovra::server

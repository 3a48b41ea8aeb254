// The office's own TLS certificate: a self-signed one that `init` makes
// (elliptic-curve key, ten years), and the SHA-256 fingerprint that the
// workstations pin, read from whichever certificate the settings name.
#pragma once

#include <filesystem>
#include <string>

namespace kovra::server {

inline constexpr const char* kCertificateFileName = "dataserver-certificate.pem";
inline constexpr const char* kKeyFileName = "dataserver-key.pem";

// Writes a new key and a certificate for commonName, both readable by their
// owner only (mode 0600). Answers an error text, empty on success.
std::string CreateSelfSignedCertificate(const std::filesystem::path& certificateFile,
                                        const std::filesystem::path& keyFile,
                                        const std::string& commonName);

// The fingerprint of the first certificate in a PEM file ("AB:CD:..."); the
// error text is set when the file cannot be read as one.
std::string ReadCertificateFingerprint(const std::filesystem::path& certificateFile,
                                       std::string& error);

}  // namespace kovra::server

/*
 * Makes a self-signed P-256 certificate with its key, and reads the fingerprint of a certificate
 * stored as PEM. Creation builds both objects and their PEM text in memory first and touches the
 * disk only when all of that has worked. Every OpenSSL object is held by an Owned pointer, so the
 * early returns release what was made so far. Errors travel as text, with an empty string for
 * success.
 */
#include "dataserver/tls_certificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>

#include "dataserver/owner_only_file.h"
#include "protocol/certificate_fingerprint.h"

namespace kovra::server {

namespace {

// Counts each year as 366 days: 3660 days or 316224000 seconds, which covers ten calendar years
// and fits a 32-bit long.
constexpr long kValidSeconds = 10L * 366 * 24 * 3600;

// One deleter for all the OpenSSL types used here; the overload picks the matching free function.
// A new type held by Owned needs its own overload.
struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(BIGNUM* number) const { BN_free(number); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

// ERR_get_error takes the earliest queued error, the one closest to the cause, and removes it from
// the thread's queue.
std::string OpenSslError(const std::string& what) {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return what + ": " + text;
}

// The pointer leads into the BIO's own buffer, which is not NUL-terminated, so the text is copied
// by size while the BIO is still alive.
std::string MemoryText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// A random number below 2^127 is never negative and fits in 16 bytes. It is written into the
// serial that the certificate already owns, so there is no new object to free.
bool SetRandomSerial(X509* certificate) {
    Owned<BIGNUM> serial(BN_new());
    return serial && BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
           BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr;
}

// The order matters: the subject gets its name before it is copied as issuer, which makes the
// certificate self-issued, and signing comes last because the signature covers all other fields.
// Version 2 is how X.509 encodes v3. Validity starts an hour back so that a workstation with a
// slow clock still accepts it. The chain stops at the first failure.
bool FillCertificate(X509* certificate, EVP_PKEY* key, const std::string& commonName) {
    X509_NAME* name = X509_get_subject_name(certificate);
    return X509_set_version(certificate, 2) == 1 && SetRandomSerial(certificate) &&
           X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) != nullptr &&
           X509_gmtime_adj(X509_getm_notAfter(certificate), kValidSeconds) != nullptr &&
           X509_set_pubkey(certificate, key) == 1 &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char*>(commonName.c_str()),
                                      -1, -1, 0) == 1 &&
           X509_set_issuer_name(certificate, name) == 1 &&
           X509_sign(certificate, key, EVP_sha256()) > 0;
}

}  // namespace

std::string CreateSelfSignedCertificate(const std::filesystem::path& certificateFile,
                                        const std::filesystem::path& keyFile,
                                        const std::string& commonName) {
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!key) return OpenSslError("cannot make a key");
    Owned<X509> certificate(X509_new());
    if (!certificate || !FillCertificate(certificate.get(), key.get(), commonName)) {
        return OpenSslError("cannot make a certificate");
    }
    Owned<BIO> keyText(BIO_new(BIO_s_mem()));
    Owned<BIO> certificateText(BIO_new(BIO_s_mem()));
    // No cipher is passed, so the key's PEM text is unencrypted and its protection rests on the
    // owner-only file.
    if (!keyText || !certificateText ||
        PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
            1 ||
        PEM_write_bio_X509(certificateText.get(), certificate.get()) != 1) {
        return OpenSslError("cannot write the certificate");
    }
    // The key goes first; if it cannot be stored, the certificate file is left alone.
    auto error = WriteOwnerOnlyFile(keyFile, MemoryText(keyText.get()));
    if (error.empty())
        error = WriteOwnerOnlyFile(certificateFile, MemoryText(certificateText.get()));
    return error;
}

std::string ReadCertificateFingerprint(const std::filesystem::path& certificateFile,
                                       std::string& error) {
    error.clear();
    Owned<BIO> file(BIO_new_file(certificateFile.c_str(), "r"));
    // A file that cannot be opened and one without a certificate both end as a null certificate
    // and an empty fingerprint, so one message covers both.
    Owned<X509> certificate(file ? PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr)
                                 : nullptr);
    std::string fingerprint = CertificateFingerprint(certificate.get());
    if (fingerprint.empty()) {
        error = "cannot read a certificate from " + certificateFile.string();
        // Errors left in the queue would otherwise turn up in a later, unrelated OpenSslError.
        ERR_clear_error();
    }
    return fingerprint;
}

}  // namespace kovra::server

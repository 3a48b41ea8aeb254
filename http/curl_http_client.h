#pragma once

// The HTTP port over libcurl. Only http and https are followed (also on
// redirects, at most five); certificates and host names are verified; a
// request with no progress for 30 seconds, or that cannot connect within 15,
// fails.
//
// Thread rules: one object per thread; objects on separate threads are
// independent.

#include <memory>

#include "foundation/http_client.h"

namespace kovra {

class CurlHttpClient : public HttpClient {
  public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpReply Get(const std::string& url, int64_t maxBytes,
                  const std::atomic<bool>* cancel = nullptr) override;

    // Trusts the certificates of this PEM file instead of the system's
    // (an installation with its own authority); empty restores the system's.
    void SetTrustedCertificates(std::string pemFile) { trustedCertificates_ = std::move(pemFile); }

  private:
    void* handle_ = nullptr;  // CURL*
    std::string trustedCertificates_;
};

std::unique_ptr<HttpClient> NewHttpClient();

}  // namespace kovra

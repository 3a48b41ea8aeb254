#pragma once

// The HTTP port: a plain GET of a web page or of a file into memory, for the
// web notices and the program updater. The real client (http/) is libcurl;
// tests point it at a local server on loopback.
//
// A GET succeeds only when the whole body arrived with a 2xx status. Both
// http and https addresses are accepted; https certificates are verified.
// A body larger than maxBytes is a failure, so a hostile or broken site
// cannot fill the memory. When cancel is given and becomes true, the request
// stops soon with a failure.
//
// Thread rules: one client object per thread; Get may run off the user
// interface thread.

#include <atomic>
#include <cstdint>
#include <string>

namespace kovra {

struct HttpReply {
    bool Ok = false;
    long Status = 0;    // the HTTP status, 0 when none arrived
    std::string Body;   // bytes as received
    std::string Error;  // why it failed; empty on success
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual HttpReply Get(const std::string& url, int64_t maxBytes,
                          const std::atomic<bool>* cancel = nullptr) = 0;
};

}  // namespace kovra

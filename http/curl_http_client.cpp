/*
 * Fetches one URL into memory with a blocking libcurl handle, kept for the object's life and reset
 * before each request. During the transfer libcurl calls WriteBody and Progress, which share a
 * Transfer on the stack of Get: one fills the body up to the limit, the other watches the cancel
 * flag. A failed transfer or a status outside 200 to 299 gives an error text and an empty body.
 */
#include "http/curl_http_client.h"

#include <curl/curl.h>

#include <mutex>

namespace kovra {

namespace {

constexpr long kConnectSeconds = 15;
constexpr long kStalledSeconds = 30;
constexpr long kMaxRedirects = 5;

void InitialiseOnce() {
    // Clients may be built on several threads at once, and the global set-up of libcurl must not
    // run twice in parallel.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string* body = nullptr;
    int64_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t WriteBody(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    // The limit itself is allowed: with maxBytes 10 and 8 bytes held, a piece of 2 is taken and a
    // piece of 3 is refused whole.
    if (static_cast<int64_t>(transfer->body->size() + length) > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    transfer->body->append(bytes, length);
    return length;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(user);
    // A non-zero answer makes libcurl abort. It also calls this while no data moves, so a stalled
    // request can be cancelled.
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    InitialiseOnce();
    handle_ = curl_easy_init();
}

CurlHttpClient::~CurlHttpClient() {
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
}

HttpReply CurlHttpClient::Get(const std::string& url, int64_t maxBytes,
                              const std::atomic<bool>* cancel) {
    HttpReply reply;
    CURL* curl = static_cast<CURL*>(handle_);
    if (!curl) {
        reply.Error = "libcurl could not be initialised";
        return reply;
    }
    // Drops the options of the previous request, among them pointers to its ended stack variables,
    // but keeps open connections for reuse.
    curl_easy_reset(curl);
    Transfer transfer{&reply.Body, maxBytes, false, cancel};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trustedCertificates_.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, trustedCertificates_.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    // Fails a transfer that stays below 1 byte per second for the stalled time; a slow one that
    // keeps moving has no total limit.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    // Refuses early when the server announces too large a size; WriteBody covers bodies whose size
    // is not announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default, and cancelling depends on them.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
    if (result != CURLE_OK) {
        // A refusal by WriteBody reaches here as a plain write error, so the flag is needed to
        // name the real cause.
        reply.Error = transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED
                          ? std::string("body larger than allowed")
                          : (errorText[0] ? errorText : curl_easy_strerror(result));
        reply.Body.clear();
        return reply;
    }
    if (reply.Status < 200 || reply.Status > 299) {
        reply.Error = "HTTP status " + std::to_string(reply.Status);
        reply.Body.clear();
        return reply;
    }
    reply.Ok = true;
    return reply;
}

std::unique_ptr<HttpClient> NewHttpClient() {
    return std::make_unique<CurlHttpClient>();
}

}  // namespace kovra

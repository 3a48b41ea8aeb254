/*
 * Runs the version check on a detached thread, with a handle that can stop it. Both share one
 * State by shared_ptr, so it lives until the later of the two lets go. The mutex guards deliver
 * and finished, while cancel is atomic because the check is given its address and runs without the
 * lock. Delivery happens under the mutex, so Stop either waits for one in progress or clears
 * deliver before it can begin.
 */
#include "notices/notices_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/program_info.h"
#include "http/curl_http_client.h"
#include "notices/ids_mens_http.h"
#include "notices/version_check.h"

namespace kovra {

struct tMensagensHTTPThread::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    std::atomic<bool> cancel{false};
    Deliver deliver;  // cleared by Stop, under the mutex
};

namespace {

// The arguments are taken by value, so the thread depends on nothing of the caller's.
void Run(std::shared_ptr<tMensagensHTTPThread::State> state, int32_t program, std::string ownDate,
         WebSiteSettings site) {
    auto notices = std::make_unique<tBlocoMensHTTP>();
    {
        // This scope ends the HTTP client and the program list before finished is reported.
        const tIDsMensHTTP programs(site);
        CurlHttpClient http;
        CheckVersion(http, site.SiteAddress, programs.MarkerOf(program),
                     programs.DisplayNameOf(program), ownDate, *notices, &state->cancel);
    }
    std::lock_guard lock(state->mutex);
    // The block is delivered even when empty. Deliver runs with the mutex held, so it must not
    // call Stop() or Finished() on this handle, which would lock it again.
    if (state->deliver && !state->cancel) state->deliver(std::move(notices));
    state->deliver = nullptr;
    state->finished = true;
    state->ended.notify_all();
}

}  // namespace

tMensagensHTTPThread::~tMensagensHTTPThread() {
    Stop();
}

void tMensagensHTTPThread::Stop(std::chrono::milliseconds wait) {
    // Set before taking the lock, so that the check can already begin to give up.
    state_->cancel = true;
    std::unique_lock lock(state_->mutex);
    state_->deliver = nullptr;
    // Waiting releases the mutex, which Run needs in order to finish; if the thread has already
    // ended, this returns at once.
    state_->ended.wait_for(lock, wait, [this] { return state_->finished; });
}

bool tMensagensHTTPThread::Finished() const {
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

std::unique_ptr<tMensagensHTTPThread> StartNotices(tMensagensHTTPThread::Deliver deliver,
                                                   int32_t program, std::string ownDate,
                                                   bool /*versionCheckOnly*/,
                                                   const WebSiteSettings& site) {
    auto state = std::make_shared<tMensagensHTTPThread::State>();
    state->deliver = std::move(deliver);
    std::thread(Run, state, program, std::move(ownDate), site).detach();
    return std::unique_ptr<tMensagensHTTPThread>(new tMensagensHTTPThread(state));
}

std::unique_ptr<tMensagensHTTPThread> StartKovraNotices(tMensagensHTTPThread::Deliver deliver,
                                                        std::string ownDate,
                                                        const std::vector<std::string>& arguments,
                                                        const WebSiteSettings& site) {
    if (HasSwitch("-NAOMOSTRARMENSAGENSHTTP", arguments)) return nullptr;
    return StartNotices(std::move(deliver), kKovraNoticesProgram, std::move(ownDate), true, site);
}

}  // namespace kovra

#pragma once

// tMensagensHTTPThread: the web notices' background request. It checks the
// program's version (version_check.h) off the user-interface thread, then
// hands the filled notices block over, whole, to whoever shows it: Deliver
// runs on the notices thread and must only pass the block on to the user
// interface (post it), never show it there and then.
//
// The thread frees itself when it ends. Stop() (also run by the handle's
// destructor) makes sure Deliver is not called afterwards, asks a pending
// request to give up, and waits for the thread a bounded time; a thread
// still inside the network after that is left to end alone: it owns
// everything it touches, so a program closing before the site answers
// neither hangs nor crashes.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "notices/bloco_mens_http.h"
#include "website/site_settings.h"

namespace kovra {

class tMensagensHTTPThread {
  public:
    using Deliver = std::function<void(std::unique_ptr<tBlocoMensHTTP>)>;

    ~tMensagensHTTPThread();
    tMensagensHTTPThread(const tMensagensHTTPThread&) = delete;
    tMensagensHTTPThread& operator=(const tMensagensHTTPThread&) = delete;

    void Stop(std::chrono::milliseconds wait = std::chrono::milliseconds(3000));
    // True once the thread has ended (delivered or not).
    bool Finished() const;

    struct State;

  private:
    friend std::unique_ptr<tMensagensHTTPThread> StartNotices(Deliver, int32_t, std::string, bool,
                                                              const WebSiteSettings&);
    explicit tMensagensHTTPThread(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// Starts the check for the program (Kovra: 4) with its own date dd/mm/yyyy.
// versionCheckOnly is always set by Kovra (no other notices are read).
std::unique_ptr<tMensagensHTTPThread> StartNotices(tMensagensHTTPThread::Deliver deliver,
                                                   int32_t program, std::string ownDate,
                                                   bool versionCheckOnly,
                                                   const WebSiteSettings& site);

// Kovra at start: StartNotices(deliver, 4, ownDate, true, site) unless the
// command line holds "-NAOMOSTRARMENSAGENSHTTP"; then nothing (null).
std::unique_ptr<tMensagensHTTPThread> StartKovraNotices(tMensagensHTTPThread::Deliver deliver,
                                                        std::string ownDate,
                                                        const std::vector<std::string>& arguments,
                                                        const WebSiteSettings& site);

}  // namespace kovra

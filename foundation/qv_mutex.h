#pragma once

// The system's lock between threads and, when named, between processes.
//
// Unnamed: a recursive timed mutex of this process. Named: the same, plus an
// exclusive flock on "<name>.lock" in the user's runtime folder
// ($XDG_RUNTIME_DIR, else /tmp/kovra-<uid>), so every program of the user on
// this machine that opens the same name shares it. The kernel drops the flock
// when its process ends, so a lock left by a crashed program can be taken.
//
// Recursive for the owning thread: it may Wait again while holding the lock
// and must Release as often. Release from a thread that does not own the lock
// does nothing. Destroying a mutex releases whatever the destroying thread
// holds; destroying one that another thread holds is a caller's error.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace kovra {

class tQvMutex {
  public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFF;

    // An empty name gives an unnamed mutex. A named one that cannot open its
    // lock file has no handle: Wait answers false.
    explicit tQvMutex(std::string name = std::string());
    ~tQvMutex();
    tQvMutex(const tQvMutex&) = delete;
    tQvMutex& operator=(const tQvMutex&) = delete;

    // True when obtained within ms milliseconds (kInfinite: no time-out).
    bool Wait(uint32_t ms = kInfinite);
    bool Lock(uint32_t ms = kInfinite) { return Wait(ms); }
    void Release();
    void Unlock() { Release(); }

    bool HasHandle() const { return !named_ || fd_ >= 0; }
    const std::string& Name() const { return name_; }

    // Where named mutexes keep their lock files (created 0700 when missing);
    // empty when no safe folder is available.
    static std::string RuntimeFolder();

  private:
    bool TakeFileLock(std::chrono::steady_clock::time_point deadline, bool infinite);

    std::string name_;
    bool named_ = false;
    int fd_ = -1;
    std::recursive_timed_mutex threads_;
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;  // touched by the owning thread only
};

}  // namespace kovra

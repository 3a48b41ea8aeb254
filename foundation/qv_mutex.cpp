#include "foundation/qv_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace kovra {

namespace {

// A name is a constant of the program, but it still becomes a file name:
// keep it to one harmless path component.
std::string LockFileName(const std::string& name) {
    std::string out;
    for (char c : name) {
        const bool safe = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                          (c >= 'a' && c <= 'z') || c == '-' || c == '_';
        out.push_back(safe ? c : '_');
    }
    return out + ".lock";
}

// The folder must be a real directory of ours that nobody else can write:
// a folder made in /tmp by another user would let them hold our lock.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 022) == 0;
}

}  // namespace

std::string tQvMutex::RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        if (IsPrivateFolder(runtime)) return runtime;
    }
    const std::string fallback = "/tmp/kovra-" + std::to_string(geteuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    return IsPrivateFolder(fallback) ? fallback : std::string();
}

tQvMutex::tQvMutex(std::string name) : name_(std::move(name)), named_(!name_.empty()) {
    if (!named_) return;
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return;
    const std::string path = folder + "/" + LockFileName(name_);
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

tQvMutex::~tQvMutex() {
    while (owner_.load() == std::this_thread::get_id() && depth_ > 0)
        Release();
    if (fd_ >= 0) close(fd_);
}

bool tQvMutex::TakeFileLock(std::chrono::steady_clock::time_point deadline, bool infinite) {
    using namespace std::chrono;
    if (infinite) {
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) return false;
        }
        return true;
    }
    // flock has no time-out: poll without blocking until the deadline.
    for (;;) {
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
}

bool tQvMutex::Wait(uint32_t ms) {
    if (!HasHandle()) return false;
    using namespace std::chrono;
    const bool infinite = ms == kInfinite;
    const auto deadline = steady_clock::now() + milliseconds(infinite ? 0 : ms);
    if (infinite) {
        threads_.lock();
    } else if (!threads_.try_lock_until(deadline)) {
        return false;
    }
    if (depth_ == 0 && named_ && !TakeFileLock(deadline, infinite)) {
        threads_.unlock();
        return false;
    }
    owner_.store(std::this_thread::get_id());
    ++depth_;
    return true;
}

void tQvMutex::Release() {
    if (owner_.load() != std::this_thread::get_id() || depth_ == 0) return;
    if (--depth_ == 0) {
        if (named_) flock(fd_, LOCK_UN);
        owner_.store(std::thread::id());
    }
    threads_.unlock();
}

}  // namespace kovra

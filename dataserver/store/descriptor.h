#pragma once

#include <unistd.h>

namespace kovra::server {

// A file descriptor that is closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now, telling whether the close succeeded (a write's last error
    // can surface here).
    bool Close() { return ::close(Release()) == 0; }

  private:
    int fd_;
};

}  // namespace kovra::server

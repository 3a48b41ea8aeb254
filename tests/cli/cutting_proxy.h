#pragma once
// A loopback TCP relay between kovra-cli and the data server, started by the
// test, that cuts a connection once its client has sent a chosen number of
// bytes: the connection then drops in the middle of whatever request those
// bytes belong to (an upload, typically), as a failing network drops it.
//
// Thread rules: the relay runs on a thread of its own; the test thread only
// constructs, reads the port and destroys.

#include <atomic>
#include <cstddef>
#include <thread>

namespace kovra::testing_support {

class CuttingProxy {
  public:
    // cutAfter: bytes from the client after which each connection is cut
    // (0: never).
    CuttingProxy(int serverPort, std::size_t cutAfter);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int Port() const { return port_; }
    // Connections cut so far.
    int Cuts() const { return cuts_; }

  private:
    void Run();

    int serverPort_;
    std::size_t cutAfter_;
    int listener_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::atomic<int> cuts_{0};
    std::thread thread_;
};

}  // namespace kovra::testing_support

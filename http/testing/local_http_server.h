#pragma once

// A small HTTP/1.0 server on a free loopback port, for tests of the programs
// that read web pages and download packages. Each path answers as set: a
// body, a status, a body cut short of its declared length, or a request that
// is never answered (until the server stops). Unknown paths answer 404.
//
// Thread rules: set routes from the test thread; connections are served on
// threads of their own; the destructor ends and joins them all.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kovra::testing_support {

class LocalHttpServer {
  public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:<port>" followed by the path ("/..." or empty).
    std::string Url(const std::string& path = "") const;
    int Port() const { return port_; }

    void Serve(const std::string& path, std::string body);
    void ServeStatus(const std::string& path, int status);
    // Declares declaredLength bytes, sends body, then closes.
    void ServeTruncated(const std::string& path, std::string body, size_t declaredLength);
    // Reads the request and answers nothing until the server stops.
    void ServeStalled(const std::string& path);
    void Remove(const std::string& path);

    // Requests received for the path so far.
    int RequestCount(const std::string& path) const;

  private:
    struct Route {
        int Status = 200;
        std::string Body;
        size_t DeclaredLength = 0;
        bool Stalled = false;
    };

    void AcceptLoop();
    void Answer(int connection);
    void WaitForStop() const;

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace kovra::testing_support

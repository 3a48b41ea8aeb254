// The yardstick of the data server's figures: a private redis-server on a
// free loopback port (no persistence), measured with redis-benchmark.
#pragma once

#include <optional>
#include <string>

namespace kovra::bench {

class RedisBaseline {
  public:
    // Starts redis-server; Available() is false when it is not installed.
    RedisBaseline();
    ~RedisBaseline();
    RedisBaseline(const RedisBaseline&) = delete;
    RedisBaseline& operator=(const RedisBaseline&) = delete;

    bool Available() const { return pid_ > 0; }
    struct Figures {
        double RequestsPerSecond = 0;
        double P50Micros = 0;  // median latency of one request
    };
    // What redis-benchmark reports for one test ("PING_INLINE", "GET") with
    // that many clients.
    std::optional<Figures> Run(const std::string& test, int clients, int requests);

  private:
    int pid_ = -1;
    int port_ = 0;
};

}  // namespace kovra::bench

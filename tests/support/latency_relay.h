// A TCP relay on loopback that holds every byte for a set delay in each
// direction, so tests and benchmarks see the round trips of a distant data
// server (a delay of 10 ms each way makes a 20 ms round trip) while both ends
// run on this machine. The relay listens on a free port of 127.0.0.1 and
// forwards every connection it accepts to 127.0.0.1:target. The bytes keep
// their order; a side that closes is closed on the other side once what it
// sent before has been delivered. CutConnections ends every relayed
// connection at once (a link that drops).
//
// Thread rules: the relay runs its own thread; the public calls may come
// from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kovra::testing_support {

class LatencyRelay {
  public:
    LatencyRelay(int targetPort, std::chrono::microseconds delayEachWay);
    ~LatencyRelay();
    LatencyRelay(const LatencyRelay&) = delete;
    LatencyRelay& operator=(const LatencyRelay&) = delete;

    int Port() const { return port_; }
    // Drops every connection relayed so far (new ones are still accepted).
    void CutConnections();
    // Holds back from now on every byte the server sends (the client's
    // bytes still reach it): a reply that never comes.
    void HoldReplies(bool hold);
    int64_t BytesToServer() const { return toServer_; }
    int64_t BytesToClient() const { return toClient_; }

  private:
    void Run();

    int targetPort_;
    std::chrono::microseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cut_{false};
    std::atomic<bool> holdReplies_{false};
    std::atomic<int64_t> toServer_{0};
    std::atomic<int64_t> toClient_{0};
    std::thread thread_;
};

}  // namespace kovra::testing_support

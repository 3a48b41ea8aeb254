#pragma once
// A scripted stand-in for the data server, for the few faults the real server
// cannot be made to commit: replies of the wrong size, late replies, "still
// working" replies, a 6-byte authentication answer. It speaks the real framing
// and envelopes (protocol and codec libraries) on a loopback port; each
// request is handed to the test's handler, which answers through the session.
//
// Runs on a thread of its own; the handler is called on that thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dataclient/codec/envelope.h"

namespace kovra::testing_support {

class FakeSession {
  public:
    virtual ~FakeSession() = default;
    virtual void Reply(const ReplyEnvelope& reply) = 0;
    // A frame around any message bytes.
    virtual void SendMessage(const std::string& message) = 0;
    // Ends the connection after what was sent.
    virtual void Close() = 0;
    // Whether the client has sent (part of) another request, or sends one
    // within `wait`, while the one being handled is still unanswered.
    virtual bool AnotherRequestWaiting(std::chrono::milliseconds wait) = 0;

    void Reply(int requestNumber, int code, std::string data, std::string message = {}) {
        Reply(ReplyEnvelope{requestNumber, code, std::move(message), std::move(data)});
    }
};

class FakeDataServer {
  public:
    using Handler = std::function<void(const RequestEnvelope&, FakeSession&)>;

    explicit FakeDataServer(Handler handler);
    ~FakeDataServer();
    FakeDataServer(const FakeDataServer&) = delete;
    FakeDataServer& operator=(const FakeDataServer&) = delete;

    int Port() const { return port_; }
    int Connections() const { return connections_; }
    std::vector<RequestEnvelope> Requests() const;

    // Authentication data: result, then the usual name=value lines.
    static std::string AuthenticationData(uint16_t result, double version = 20210221);
    // A record-block reply (282 bytes and more) with the given values.
    static std::string RecordBlockData(bool ok, int32_t first, int32_t second,
                                       const std::string& body = {}, int32_t count = 0);

  private:
    void Run();
    void Serve(int socket);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex lock_;
    std::vector<RequestEnvelope> requests_;
    std::thread thread_;
};

}  // namespace kovra::testing_support

#pragma once
// The real Asio connection with a say in when a reply's bytes are read, so
// that a test can have the event pump be the one that reads it: after every
// send, the first poll of the I/O (PollIo, what a pump calls) reads nothing,
// the next one waits until the reply is on the socket and then reads it, and
// the wait's own quick poll (PollIoFor) reads nothing in between. Sleeps
// (RunIo) are counted.

#include <poll.h>

#include <memory>

#include "dataclient/asio_connection.h"

namespace kovra::testing_support {

class HeldReplyConnection : public DataConnection {
  public:
    HeldReplyConnection() : inner_(std::make_unique<AsioConnection>()) {}

    int Sleeps() const { return sleeps_; }
    void ResetSleeps() { sleeps_ = 0; }

    void SetHandlers(Handlers handlers) override { inner_->SetHandlers(std::move(handlers)); }
    void OpenAsync(const std::string& host, int port, const ConnectionSecurity& security) override {
        inner_->OpenAsync(host, port, security);
    }
    bool IsConnecting() const override { return inner_->IsConnecting(); }
    bool IsOpen() const override { return inner_->IsOpen(); }
    void Close() override { inner_->Close(); }
    int NativeHandle() const override { return inner_->NativeHandle(); }
    std::size_t PendingBytes() override { return inner_->PendingBytes(); }
    long Read(void* destination, std::size_t count) override {
        return inner_->Read(destination, count);
    }
    long Send(const void* source, std::size_t count) override {
        phase_ = Phase::kHoldFirstPoll;
        return inner_->Send(source, count);
    }

    void RunIo(std::chrono::milliseconds maxWait) override {
        ++sleeps_;
        phase_ = Phase::kFree;
        inner_->RunIo(maxWait);
    }
    void PollIo() override {
        if (phase_ == Phase::kHoldFirstPoll) {
            phase_ = Phase::kReadOnNextPoll;
            return;
        }
        if (phase_ == Phase::kReadOnNextPoll) {
            phase_ = Phase::kFree;
            pollfd readable{inner_->NativeHandle(), POLLIN, 0};
            ::poll(&readable, 1, 10000);
        }
        inner_->PollIo();
    }
    void PollIoFor(std::chrono::microseconds time) override {
        if (phase_ == Phase::kFree) inner_->PollIoFor(time);
    }

  private:
    enum class Phase { kFree, kHoldFirstPoll, kReadOnNextPoll };

    std::unique_ptr<AsioConnection> inner_;
    Phase phase_ = Phase::kFree;
    int sleeps_ = 0;
};

}  // namespace kovra::testing_support

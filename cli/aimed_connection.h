#pragma once
// The data client's connection for kovra-cli: the standard Asio connection,
// aimed at the address and port given on the command line when there are
// any (with TLS or not, as the data client asks). The data client reads the workstation settings
// again at every connect, so the override has to sit where the connection is opened.
//
// Thread rules: those of the connection it wraps.

#include <memory>
#include <optional>
#include <string>

#include "dataclient/connection.h"

namespace kovra::cli {

class AimedConnection : public DataConnection {
  public:
    AimedConnection(std::optional<std::string> host, std::optional<int> port);

    void SetHandlers(Handlers handlers) override { inner_->SetHandlers(std::move(handlers)); }
    // Opens the host and port given at creation instead of the settings' ones.
    void OpenAsync(const std::string& host, int port, const ConnectionSecurity& security) override;
    bool IsConnecting() const override { return inner_->IsConnecting(); }
    void Close() override { inner_->Close(); }
    void RunIo(std::chrono::milliseconds maxWait) override { inner_->RunIo(maxWait); }
    void PollIo() override { inner_->PollIo(); }
    void PollIoFor(std::chrono::microseconds time) override { inner_->PollIoFor(time); }
    int NativeHandle() const override { return inner_->NativeHandle(); }

    bool IsOpen() const override { return inner_->IsOpen(); }
    std::size_t PendingBytes() override { return inner_->PendingBytes(); }
    long Read(void* destination, std::size_t count) override {
        return inner_->Read(destination, count);
    }
    long Send(const void* source, std::size_t count) override {
        return inner_->Send(source, count);
    }

  private:
    std::unique_ptr<DataConnection> inner_;
    std::optional<std::string> host_;
    std::optional<int> port_;
};

}  // namespace kovra::cli

#pragma once
// DataConnection over a standalone-Asio TCP socket in non-blocking mode, with
// its own io_context; with TLS when the security asks for it (tls_channel.h). Single-threaded:
// every call and every notification happens on the thread that drives RunIo/PollIo (the UI thread).

#include <memory>

#include "dataclient/connection.h"

namespace kovra {

class AsioConnection : public DataConnection {
  public:
    AsioConnection();
    ~AsioConnection() override;
    AsioConnection(const AsioConnection&) = delete;
    AsioConnection& operator=(const AsioConnection&) = delete;

    void SetHandlers(Handlers handlers) override;
    void OpenAsync(const std::string& host, int port, const ConnectionSecurity& security) override;
    bool IsConnecting() const override;
    bool IsOpen() const override;
    void Close() override;
    std::size_t PendingBytes() override;
    long Read(void* destination, std::size_t count) override;
    long Send(const void* source, std::size_t count) override;
    void RunIo(std::chrono::milliseconds maxWait) override;
    void PollIo() override;
    void PollIoFor(std::chrono::microseconds time) override;
    int NativeHandle() const override;

  private:
    long SendTls(const void* source, std::size_t count);

    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kovra

// The data server's network side: one Asio event loop that accepts clients on
// a TCP address, and with TLS on a second port when asked, and serves every
// connection (the same requests and replies on both), each request to completion in
// arrival order. At most MAX_CONNECTIONS connections are served at once, and
// MAX_CONNECTIONS_PER_ADDRESS from one remote address; one past either is
// closed as soon as it is accepted. Runs until Stop, SIGINT or SIGTERM, then closes every
// connection (ending its session) and returns.
//
// Thread rules: Run on one thread; Stop may be called from the loop's thread
// or through the signals.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "dataserver/client_connection.h"
#include "dataserver/request_dispatcher.h"
#include "dataserver/server_settings.h"

namespace kovra::server {

struct SessionHooks {
    // protectedWay: the client came over TLS or from a loopback address.
    std::function<void(int sessionId, const std::string& address, bool protectedWay)> Open;
    std::function<void(int sessionId)> Close;
};

class DataServer {
  public:
    DataServer(const ServerSettings& settings, RequestHandler handler, SessionHooks hooks);
    ~DataServer();
    DataServer(const DataServer&) = delete;
    DataServer& operator=(const DataServer&) = delete;

    // Binds and listens; answers an error text (one line), empty on success.
    std::string Listen(const std::string& address, int port);
    // The same with TLS, with the certificate (chain) and key of the PEM files.
    std::string ListenTls(const std::string& address, int port,
                          const std::filesystem::path& certificateFile,
                          const std::filesystem::path& keyFile);
    // The bound address and port, once listening ("127.0.0.1:40123").
    std::string ListeningOn() const;
    std::string ListeningWithTlsOn() const;

    void Run();
    void Stop();

  private:
    void Accept(asio::ip::tcp::acceptor& acceptor);
    void OnAccepted(asio::ip::tcp::acceptor& acceptor, const asio::error_code& error,
                    asio::ip::tcp::socket socket);
    void MakeRoomForNewcomer();
    void OnConnectionClosed(int sessionId);

    const ServerSettings& settings_;
    SessionHooks hooks_;
    RequestDispatcher dispatcher_;
    asio::io_context io_{1};
    asio::ip::tcp::acceptor acceptor_{io_};
    asio::ip::tcp::acceptor tlsAcceptor_{io_};
    asio::ssl::context tls_{asio::ssl::context::tls_server};
    asio::signal_set signals_{io_, SIGINT, SIGTERM};
    asio::steady_timer acceptRetry_{io_};
    asio::steady_timer tlsAcceptRetry_{io_};
    std::map<int, std::shared_ptr<ClientConnection>> connections_;
    // Connections by remote address, and each session's address.
    std::map<std::string, int> connectionsFrom_;
    std::map<int, std::string> peers_;
    int lastSessionId_ = 0;
    bool stopping_ = false;
};

}  // namespace kovra::server

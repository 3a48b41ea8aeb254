#include "dataserver/data_server.h"

#include <vector>

namespace kovra::server {

namespace {

// Running out of descriptors makes accept fail at once; pausing keeps the
// loop from spinning until a connection ends.
constexpr std::chrono::milliseconds kAcceptRetryPause{100};

std::string ExplainBindFailure(const asio::error_code& error, int port) {
    std::string text = error.message();
    if (error == asio::error::access_denied && port > 0 && port < 1024) {
        text += " (ports below 1024 need privileges; choose another with --port)";
    } else if (error == asio::error::address_in_use) {
        text += " (another program listens on that port)";
    }
    return text;
}

}  // namespace

DataServer::DataServer(const ServerSettings& settings, RequestHandler handler, SessionHooks hooks)
    : settings_(settings), hooks_(std::move(hooks)), dispatcher_(settings_, std::move(handler)) {}

DataServer::~DataServer() = default;

std::string DataServer::Listen(const std::string& address, int port) {
    asio::error_code error;
    asio::ip::tcp::resolver resolver(io_);
    auto endpoints = resolver.resolve(address, std::to_string(port), error);
    if (error || endpoints.empty()) {
        return "cannot resolve address " + address + ": " + error.message();
    }
    auto endpoint = endpoints.begin()->endpoint();
    std::string where = address + ":" + std::to_string(port);
    if (acceptor_.open(endpoint.protocol(), error))
        return "cannot listen on " + where + ": " + error.message();
    acceptor_.set_option(asio::socket_base::reuse_address(true), error);
    if (acceptor_.bind(endpoint, error)) {
        return "cannot listen on " + where + ": " + ExplainBindFailure(error, port);
    }
    if (acceptor_.listen(asio::socket_base::max_listen_connections, error)) {
        return "cannot listen on " + where + ": " + error.message();
    }
    return {};
}

std::string DataServer::ListeningOn() const {
    asio::error_code error;
    auto endpoint = acceptor_.local_endpoint(error);
    if (error) return {};
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

void DataServer::Run() {
    signals_.async_wait([this](const asio::error_code& error, int) {
        if (!error) Stop();
    });
    Accept();
    io_.run();
}

void DataServer::Stop() {
    if (stopping_) return;
    stopping_ = true;
    asio::error_code ignored;
    acceptor_.close(ignored);
    signals_.cancel(ignored);
    acceptRetry_.cancel();
    // Closing a connection removes it from the map: work on a copy.
    std::vector<std::shared_ptr<ClientConnection>> open;
    for (auto& [id, connection] : connections_)
        open.push_back(connection);
    for (auto& connection : open)
        connection->Close();
    io_.stop();
}

void DataServer::Accept() {
    acceptor_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        OnAccepted(error, std::move(socket));
    });
}

void DataServer::OnAccepted(const asio::error_code& error, asio::ip::tcp::socket socket) {
    if (stopping_ || error == asio::error::operation_aborted) return;
    if (error) {
        acceptRetry_.expires_after(kAcceptRetryPause);
        acceptRetry_.async_wait([this](const asio::error_code& waitError) {
            if (!waitError && !stopping_) Accept();
        });
        return;
    }
    // Past the bounds a connection is closed at once, before it costs a session.
    asio::error_code peerError;
    const auto peer = socket.remote_endpoint(peerError).address().to_string();
    auto& fromPeer = connectionsFrom_[peer];
    if (peerError || connections_.size() >= settings_.MaxConnections ||
        static_cast<std::size_t>(fromPeer) >= settings_.ConnectionsPerAddress) {
        if (fromPeer == 0) connectionsFrom_.erase(peer);
        asio::error_code ignored;
        socket.close(ignored);
        Accept();
        return;
    }
    ++fromPeer;
    int sessionId = ++lastSessionId_;
    peers_[sessionId] = peer;
    if (hooks_.Open) hooks_.Open(sessionId);
    ConnectionLimits limits;
    limits.UnpackedBytes = settings_.MaxUnpackedBytes;
    // A compressed frame of the largest message is a little larger than it.
    limits.ReceiveBytes = settings_.MaxUnpackedBytes + (std::size_t{1} << 20);
    limits.LoginTime = std::chrono::seconds(settings_.LoginSeconds);
    limits.WindowLog = settings_.WindowLog;
    auto connection =
        std::make_shared<ClientConnection>(std::move(socket), sessionId, dispatcher_, limits,
                                           [this](int id) { OnConnectionClosed(id); });
    connections_.emplace(sessionId, connection);
    connection->Start();
    Accept();
}

void DataServer::OnConnectionClosed(int sessionId) {
    connections_.erase(sessionId);
    if (auto peer = peers_.find(sessionId); peer != peers_.end()) {
        auto from = connectionsFrom_.find(peer->second);
        if (from != connectionsFrom_.end() && --from->second <= 0) connectionsFrom_.erase(from);
        peers_.erase(peer);
    }
    if (hooks_.Close) hooks_.Close(sessionId);
}

}  // namespace kovra::server

/*
 * Accepts clients on a plain and an optional TLS port, on one event loop, and turns each into a
 * numbered session with its own connection. Listen, and ListenTls if wanted, come before Run,
 * which arms the first accepts; OnAccepted then applies the limits, opens the session, starts the
 * connection and arms the next accept. When a connection ends, its callback reaches
 * OnConnectionClosed, which undoes that bookkeeping. The maps of connections, of session addresses
 * and of counts per address must change together.
 */
#include "dataserver/data_server.h"

#include <algorithm>
#include <vector>

namespace kovra::server {

namespace {

// Running out of descriptors makes accept fail at once; pausing keeps the
// loop from spinning until a connection ends.
constexpr std::chrono::milliseconds kAcceptRetryPause{100};

// Adds a hint for two causes the user can act on. Denied access on port 80 gets the privileges
// hint; on port 8080, or on port 0 (any free port), only the system's message stays.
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

namespace {

// Stops at the first step that fails and answers its text; empty means the port is listening. Only
// the first resolved endpoint is bound, even when a name has several addresses.
std::string Bind(asio::io_context& io, asio::ip::tcp::acceptor& acceptor,
                 const std::string& address, int port) {
    asio::error_code error;
    asio::ip::tcp::resolver resolver(io);
    auto endpoints = resolver.resolve(address, std::to_string(port), error);
    if (error || endpoints.empty()) {
        return "cannot resolve address " + address + ": " + error.message();
    }
    auto endpoint = endpoints.begin()->endpoint();
    std::string where = address + ":" + std::to_string(port);
    if (acceptor.open(endpoint.protocol(), error))
        return "cannot listen on " + where + ": " + error.message();
    // Has to come before bind: it lets a restarted server take its port again while old
    // connections linger in TIME_WAIT.
    acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (acceptor.bind(endpoint, error)) {
        return "cannot listen on " + where + ": " + ExplainBindFailure(error, port);
    }
    if (acceptor.listen(asio::socket_base::max_listen_connections, error)) {
        return "cannot listen on " + where + ": " + error.message();
    }
    return {};
}

// Asks the socket itself, so that a request for port 0 shows the port the system picked. Empty
// when the acceptor is not open.
std::string BoundTo(const asio::ip::tcp::acceptor& acceptor) {
    asio::error_code error;
    auto endpoint = acceptor.local_endpoint(error);
    if (error) return {};
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

// TLS 1.2 and newer only; the certificate and key must belong together.
std::string PrepareTls(asio::ssl::context& tls, const std::filesystem::path& certificateFile,
                       const std::filesystem::path& keyFile) {
    asio::error_code error;
    tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                        asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use,
                    error);
    // TLS 1.2 with authenticated encryption only (no CBC suites); TLS 1.3
    // offers nothing else.
    constexpr const char* kAeadOnly =
        "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
        "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
        "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";
    if (SSL_CTX_set_cipher_list(tls.native_handle(), kAeadOnly) != 1) {
        return "cannot restrict the TLS 1.2 cipher suites";
    }
    if (tls.use_certificate_chain_file(certificateFile.string(), error)) {
        return "cannot use the certificate " + certificateFile.string() + ": " + error.message();
    }
    // The certificate is loaded first, so that OpenSSL can compare a key of the same kind with it
    // and refuse a mismatch.
    if (tls.use_private_key_file(keyFile.string(), asio::ssl::context::pem, error)) {
        return "cannot use the key " + keyFile.string() + ": " + error.message();
    }
    return {};
}

}  // namespace

std::string DataServer::Listen(const std::string& address, int port) {
    return Bind(io_, acceptor_, address, port);
}

std::string DataServer::ListenTls(const std::string& address, int port,
                                  const std::filesystem::path& certificateFile,
                                  const std::filesystem::path& keyFile) {
    auto error = PrepareTls(tls_, certificateFile, keyFile);
    return error.empty() ? Bind(io_, tlsAcceptor_, address, port) : error;
}

std::string DataServer::ListeningOn() const {
    return BoundTo(acceptor_);
}

std::string DataServer::ListeningWithTlsOn() const {
    return BoundTo(tlsAcceptor_);
}

void DataServer::Run() {
    signals_.async_wait([this](const asio::error_code& error, int) {
        if (!error) Stop();
    });
    Accept(acceptor_);
    // Without ListenTls this acceptor is not open, and an accept on it would only fail and retry
    // every 100 ms.
    if (tlsAcceptor_.is_open()) Accept(tlsAcceptor_);
    io_.run();
}

// A second call returns at the flag. The flag goes up before anything is closed, so that accept
// and retry handlers still due start no new work.
void DataServer::Stop() {
    if (stopping_) return;
    stopping_ = true;
    asio::error_code ignored;
    acceptor_.close(ignored);
    tlsAcceptor_.close(ignored);
    signals_.cancel(ignored);
    acceptRetry_.cancel();
    tlsAcceptRetry_.cancel();
    // Closing a connection removes it from the map: work on a copy.
    std::vector<std::shared_ptr<ClientConnection>> open;
    // The copied pointers also keep each connection alive through its Close, even when its map
    // entry goes meanwhile.
    for (auto& [id, connection] : connections_)
        open.push_back(connection);
    for (auto& connection : open)
        connection->Close();
    io_.stop();
}

// Waits for one client only, so whoever handles the result must arm the next accept or the port
// falls silent.
void DataServer::Accept(asio::ip::tcp::acceptor& acceptor) {
    acceptor.async_accept(
        [this, &acceptor](const asio::error_code& error, asio::ip::tcp::socket socket) {
            OnAccepted(acceptor, error, std::move(socket));
        });
}

void DataServer::OnAccepted(asio::ip::tcp::acceptor& acceptor, const asio::error_code& error,
                            asio::ip::tcp::socket socket) {
    if (stopping_ || error == asio::error::operation_aborted) return;
    if (error) {
        // Each port has its own timer: setting a new expiry cancels a pending wait, so on a shared
        // timer one port's failure would drop the other's retry.
        auto& retry = &acceptor == &tlsAcceptor_ ? tlsAcceptRetry_ : acceptRetry_;
        retry.expires_after(kAcceptRetryPause);
        retry.async_wait([this, &acceptor](const asio::error_code& waitError) {
            if (!waitError && !stopping_) Accept(acceptor);
        });
        return;
    }
    // Comes before the count is looked up below: a close can erase entries of connectionsFrom_,
    // which would leave the reference dangling.
    MakeRoomForNewcomer();
    // Past the bounds a connection is closed at once, before it costs a session.
    asio::error_code peerError;
    const auto peerAddress = socket.remote_endpoint(peerError).address();
    const auto peer = peerAddress.to_string();
    // A new address gets an entry with count 0 here, which the refusal path erases again. With 4
    // allowed per address, a fifth connection finds 4, is closed, and the count stays 4.
    auto& fromPeer = connectionsFrom_[peer];
    if (peerError || connections_.size() >= settings_.MaxConnections ||
        static_cast<std::size_t>(fromPeer) >= settings_.ConnectionsPerAddress) {
        if (fromPeer == 0) connectionsFrom_.erase(peer);
        asio::error_code ignored;
        socket.close(ignored);
        Accept(acceptor);
        return;
    }
    ++fromPeer;
    int sessionId = ++lastSessionId_;
    peers_[sessionId] = peer;
    const bool tls = &acceptor == &tlsAcceptor_;
    if (hooks_.Open) hooks_.Open(sessionId, peer, tls || peerAddress.is_loopback());
    ConnectionLimits limits;
    limits.UnpackedBytes = settings_.MaxUnpackedBytes;
    // A compressed frame of the largest message is a little larger than it.
    limits.ReceiveBytes = settings_.MaxUnpackedBytes + (std::size_t{1} << 20);
    limits.LoginTime = std::chrono::seconds(settings_.LoginSeconds);
    limits.WindowLog = settings_.WindowLog;
    auto stream = &acceptor == &tlsAcceptor_ ? TlsStream(std::move(socket), tls_)
                                             : PlainStream(std::move(socket));
    auto connection =
        std::make_shared<ClientConnection>(std::move(stream), sessionId, dispatcher_, limits,
                                           [this](int id) { OnConnectionClosed(id); });
    // Stored before Start, so that OnConnectionClosed finds the entry even if the connection fails
    // at once.
    connections_.emplace(sessionId, connection);
    connection->Start();
    Accept(acceptor);
}

// Connections that have not authenticated (nor, with checked access, logged
// in) hold at most half of MAX_CONNECTIONS; past that the oldest of them
// makes room, so half-open connections and handshakes never keep
// workstations out.
void DataServer::MakeRoomForNewcomer() {
    // With 100 connections allowed the share is 50: a newcomer that finds 50 untrusted ones closes
    // the oldest. The floor of 1 covers a limit of 1, whose half rounds down to 0.
    const std::size_t share = std::max<std::size_t>(1, settings_.MaxConnections / 2);
    std::size_t untrusted = 0;
    std::shared_ptr<ClientConnection> oldest;
    // Session ids rise with each accept and order the map, so the first untrusted one met is the
    // oldest. It is closed after the loop, because closing can erase from the map being walked.
    for (const auto& [id, connection] : connections_) {
        if (connection->Trusted()) continue;
        ++untrusted;
        if (!oldest) oldest = connection;
    }
    if (untrusted >= share && oldest) oldest->Close();
}

void DataServer::OnConnectionClosed(int sessionId) {
    connections_.erase(sessionId);
    // The address was noted at accept. Once its peers_ entry is gone, a repeated call cannot lower
    // the count twice; a count that reaches 0 is erased, so only addresses with open connections
    // stay.
    if (auto peer = peers_.find(sessionId); peer != peers_.end()) {
        auto from = connectionsFrom_.find(peer->second);
        if (from != connectionsFrom_.end() && --from->second <= 0) connectionsFrom_.erase(from);
        peers_.erase(peer);
    }
    if (hooks_.Close) hooks_.Close(sessionId);
}

}  // namespace kovra::server

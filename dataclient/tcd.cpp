#include "dataclient/tcd.h"

#include <charconv>

#include "dataclient/asio_connection.h"
#include "dataclient/data_folder.h"
#include "dataclient/handle_list.h"
#include "dataclient/socket_error.h"
#include "foundation/event_pump.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"

namespace kovra {
namespace {

TCD* globalClient = nullptr;

// The longest the I/O sleeps in one turn when nothing happens on the connection:
// short enough for the user interface to stay responsive between turns.
constexpr std::chrono::milliseconds kIoSlice{10};

std::string TwoDecimals(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

}  // namespace

TCD::TCD(std::unique_ptr<DataConnection> connection)
    : connection_(connection ? std::move(connection) : std::make_unique<AsioConnection>()),
      handles_(std::make_unique<tMovListaCdHandles>()),
      workingFolder_(ClientDataFolder()) {
    connection_->SetHandlers({
        [this] { HandleConnected(); },
        [this] { framing_.ReadPending(*connection_); },
        [this] { HandleClosed(); },
        [this](int category, int number) { HandleError(category, number); },
    });
}

TCD::~TCD() {
    connection_->SetHandlers({});
    connection_->Close();
    if (globalClient == this) globalClient = nullptr;
}

TCD* TCD::Global() {
    return globalClient;
}

void TCD::SetGlobal(TCD* client) {
    globalClient = client;
}

void TCD::SetAddress(std::string_view address) {
    address_ = Trim(address).substr(0, 255);
}

std::filesystem::path TCD::SettingsFile() const {
    return workingFolder_ / "propriedadesclientedados.ini";
}

void TCD::Activate() {
    std::lock_guard lock(connectLock_);
    if (connecting_ || connection_->IsOpen() || connection_->IsConnecting()) return;
    connecting_ = true;
    LoadSettings();
    connection_->OpenAsync(address_, ConnectPort(), Security());
    if (OnStatusChanged) OnStatusChanged(*this);
}

int TCD::ConnectPort() const {
    return installation_.UseTls && installation_.TlsPort > 0 ? installation_.TlsPort : port_;
}

ConnectionSecurity TCD::Security() const {
    ConnectionSecurity security;
    security.Tls = installation_.UseTls;
    security.PinnedFingerprint = installation_.TlsFingerprint;
    security.HandshakeTime = std::chrono::milliseconds(installation_.AuthenticationReplyMs);
    return security;
}

void TCD::Deactivate() {
    if (!connection_->IsOpen()) return;
    if (OnDeactivating) OnDeactivating(*this);
    connection_->Close();
}

bool TCD::IsActive() const {
    return connection_->IsOpen();
}

void TCD::ProcessEvents() {
    ProcessPendingEvents();
    connection_->RunIo(kIoSlice);
}

void TCD::WaitTurn(std::chrono::steady_clock::time_point& start) {
    ProcessPendingEvents();
    // A pump that also runs the connection's I/O may have read the reply: it
    // is taken now, not after a slice of sleep, once what else the connection
    // has ready (its end, say) has run.
    connection_->PollIo();
    if (TakeReplies()) start = std::chrono::steady_clock::now();
    if (replyArrived_ || !connection_->IsOpen()) return;
    connection_->RunIo(kIoSlice);
}

void TCD::ResetServerInfo() {
    serverName_.clear();
    serverVersion_ = 0;
    serverDescription_.clear();
    serverThreadId_ = 0;
}

void TCD::HandleConnected() {
    connecting_ = false;
    accepted_ = false;
    ++connectionSerial_;
    ResetServerInfo();
    if (OnStatusChanged) OnStatusChanged(*this);
    bool authenticated = false;
    try {
        authenticated = Authenticate();
    } catch (const EServidorDadosError&) {
        // Already shown with its prefix; the server is not kept.
    }
    if (authenticated) {
        accepted_ = true;
        NotifyConnected();
    }
    if ((!authenticated || !accepted_) && connection_->IsOpen()) connection_->Close();
}

// The program's checks of the new server run here, from whatever drives the
// I/O (a socket notification of the windows): a failure among them must not
// unwind into the event loop, and a server the checks did not finish with is
// not kept.
void TCD::NotifyConnected() {
    if (!OnConnected) return;
    try {
        OnConnected(*this);
    } catch (const EServidorDadosError&) {
        accepted_ = false;  // already shown with its prefix
    } catch (const std::exception& error) {
        accepted_ = false;
        ShowError(error.what());
    } catch (...) {
        accepted_ = false;
        ShowError(ServerErrorText(kErrGeneric));
    }
}

void TCD::HandleClosed() {
    connecting_ = false;
    accepted_ = false;
    ++connectionSerial_;
    handles_->Clear();
    if (OnStatusChanged) OnStatusChanged(*this);
    if (OnDisconnected) OnDisconnected(*this);
}

void TCD::HandleError(int category, int number) {
    connecting_ = false;
    socketErrorCategory_ = category;
    socketErrorCode_ = number;
    lastErrorText_ = SocketErrorMessage(category, number);
    // A peer that sent no frame is told as no data server by the
    // authentication; its reset says nothing more.
    if (!NotADataServerText(kErrConnectionLost).empty()) return;
    ShowError(lastErrorText_);
}

void TCD::StatusLines(std::vector<std::string>& lines) const {
    const bool active = connection_->IsOpen();
    if (active) {
        std::string server = "Servidor : " + address_;
        if (!serverName_.empty()) server += "   " + serverName_;
        if (serverVersion_ > 0) server += " " + TwoDecimals(serverVersion_);
        lines.push_back(server);
        lines.push_back("Porta : " + std::to_string(ConnectPort()));
        const std::string description = Trim(serverDescription_);
        if (!description.empty()) lines.push_back(description);
    }
    lines.push_back(std::string("Cliente ") + (active ? "Ativo" : "INATIVO"));
}

}  // namespace kovra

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
    connection_->OpenAsync(address_, port_);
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
        if (OnConnected) OnConnected(*this);
    }
    if ((!authenticated || !accepted_) && connection_->IsOpen()) connection_->Close();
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
        lines.push_back("Porta : " + std::to_string(port_));
        const std::string description = Trim(serverDescription_);
        if (!description.empty()) lines.push_back(description);
    }
    lines.push_back(std::string("Cliente ") + (active ? "Ativo" : "INATIVO"));
}

}  // namespace kovra

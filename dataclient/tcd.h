#pragma once
// TCD: the data client, the one object through which a process talks to the
// office's data server. It owns the connection, authenticates right after
// connecting, and issues one numbered request at a time, waiting for its reply
// while the event pump keeps the program responsive. A batch of independent
// requests may keep several on the wire when the installation settings allow
// it (IssueBatch); by default it too goes one request at a time. Whole-file transfers are
// one operation to their callers; downloads may keep more than one piece on
// the wire when the installation settings allow it. The connection is plain
// TCP or TLS, as the installation settings say.
//
// Thread rules: everything, the connection's notifications included, runs on
// the thread that calls it (the UI thread). A request made while another one
// waits (from an event processed during the wait) is refused with code 8.
//
// The pump: while a reply is awaited, every turn of the wait first lets the
// process's current event pump run (foundation/event_pump.h: the windows'
// pump is Qt's event processing, so the UI stays responsive and may even try
// a second request, which is refused), takes the replies the pump may have
// read, and only then runs the connection's I/O, sleeping in it at most a
// short slice unless an I/O event (bytes, a close) wakes it at once. Between
// requests the program drives the connection with ProcessEvents (a
// command-line program in its loop; the windows from a QSocketNotifier on
// SocketDescriptor plus a short QTimer while connecting, see
// uikit/data_client_bridge.h), so connects, authentication and closes happen
// while the UI is idle. SocketEventPump (socket_event_pump.h) makes the same
// I/O the current pump for programs without a UI toolkit.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataclient/codec/envelope.h"
#include "dataclient/connection.h"
#include "dataclient/installation_settings.h"
#include "dataclient/server_error.h"
#include "protocol/data_block.h"
#include "protocol/prot_com_socket.h"

namespace kovra {

class ProgressIndicator;
struct IndividualFileReply;
class tClienteBD;
class tMovListaCdHandles;

class TCD {
  public:
    static constexpr int kDefaultPort = 499;
    static constexpr int32_t kDefaultReplyTimeLimitMs = 60000;
    static constexpr std::string_view kDefaultAddress = "localhost";

    // With no connection given, a standalone-Asio one.
    explicit TCD(std::unique_ptr<DataConnection> connection = nullptr);
    ~TCD();
    TCD(const TCD&) = delete;
    TCD& operator=(const TCD&) = delete;

    // The process-wide client; tables use it unless given another. Set by the
    // program when it creates its client (nullptr when none).
    static TCD* Global();
    static void SetGlobal(TCD* client);

    // ---- Settings ------------------------------------------------------------
    const std::string& Address() const { return address_; }
    void SetAddress(std::string_view address);
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }
    // The port Activate dials: the installation's TLS port when it uses TLS
    // and names one, else Port.
    int ConnectPort() const;
    // TLS or plain, and how the server's certificate is checked: from the
    // installation settings.
    ConnectionSecurity Security() const;
    // Folder of "propriedadesclientedados.ini" and "servidores.TXT"; the user's
    // data folder unless set.
    const std::filesystem::path& WorkingFolder() const { return workingFolder_; }
    void SetWorkingFolder(std::filesystem::path folder) { workingFolder_ = std::move(folder); }
    std::filesystem::path SettingsFile() const;
    // Defaults, then the settings file. A missing file leaves the defaults.
    void LoadSettings();
    // Answers false (after showing the error) when the file cannot be written.
    bool SaveSettings();
    InstallationSettings& Installation() { return installation_; }
    // How long a reply may take before the user is asked whether to wait on.
    int32_t ReplyTimeLimitMs() const { return replyTimeLimitMs_; }
    void SetReplyTimeLimitMs(int32_t ms) { replyTimeLimitMs_ = ms; }
    void SetSendTimeLimitMs(int32_t ms) { sendTimeLimitMs_ = ms; }

    // ---- Connection ----------------------------------------------------------
    void Activate();
    void Deactivate();
    bool IsActive() const;
    bool Connecting() const { return connecting_; }
    bool Accepted() const { return accepted_; }
    void SetAccepted(bool accepted) { accepted_ = accepted; }
    void StatusLines(std::vector<std::string>& lines) const;

    const std::string& ServerName() const { return serverName_; }
    double ServerVersion() const { return serverVersion_; }
    const std::string& ServerDescription() const { return serverDescription_; }
    int32_t ServerThreadId() const { return serverThreadId_; }
    int SocketErrorCategory() const { return socketErrorCategory_; }
    int SocketErrorCode() const { return socketErrorCode_; }

    bool WaitCursor() const { return waitCursor_; }
    void SetWaitCursor(bool on) { waitCursor_ = on; }

    // A failure raised inside OnConnected refuses the server: it is shown
    // (an EServidorDadosError was shown already) and the connection closed;
    // it never reaches the caller that drove the I/O.
    std::function<void(TCD&)> OnConnected;
    std::function<void(TCD&)> OnDisconnected;
    std::function<void(TCD&)> OnDeactivating;
    // Called with true when a wait for a reply begins and false when it ends,
    // while WaitCursor is on (the windows show the wait cursor).
    std::function<void(bool waiting)> OnWaitCursor;
    // Connecting began, or the connection opened or closed (the connection
    // dialog refreshes; the windows start or stop watching the socket).
    std::function<void(TCD&)> OnStatusChanged;

    // Changes every time a connection opens or closes. Handles and table entries
    // given by the server belong to the connection that gave them; their owners
    // keep the serial with them and treat a different one as "not open".
    uint64_t ConnectionSerial() const { return connectionSerial_; }

    // ---- Event pump ----------------------------------------------------------
    // One turn: the current event pump, then the connection's I/O (waiting at
    // most a short slice for it).
    void ProcessEvents();
    DataConnection& Connection() { return *connection_; }
    // The open connection's socket descriptor; -1 while not open.
    int SocketDescriptor() const { return connection_->NativeHandle(); }

    // ---- Requests ------------------------------------------------------------
    // Steps one and two of every request: false, without a message, when not
    // connected, or when another request waits (LastErrorCode 8 then).
    bool CanIssue();
    void BeginRequest(int command);
    // Numbers, encodes, frames and sends. A value with a line break cannot be
    // encoded: raises code 9. A failed send is left to the wait's time-out.
    void SendRequest(RequestEnvelope& request);
    // Waits for the reply of the request in progress; raises on failure.
    void WaitReply();

    // The whole request: answers false without sending when CanIssue does not
    // allow it; otherwise sends, waits, checks the reply size the command table
    // gives and runs `parse` on the reply data. Any EServidorDadosError on the
    // way is shown once as an error with `prefix` before its text and raised.
    bool Issue(RequestEnvelope request, std::string_view prefix,
               const std::function<void(std::string_view data)>& parse = {});

    // ---- Batches of independent requests (tcd_batch.cpp) ------------------------
    // A request of a batch: none depends on another's reply.
    struct BatchRequest {
        RequestEnvelope Request;
        // The operation's error prefix.
        std::string Prefix;
        std::function<void(std::string_view data)> Parse;
    };
    // How many requests the installation lets a batch keep on the wire.
    size_t RequestsInFlight() const;
    // Issues the batch in order. With one request in flight it is Issue for
    // each in turn, stopping at the first that raises. With more, up to
    // RequestsInFlight requests travel at once (our server answers a
    // connection's requests strictly in order, so replies are taken in the
    // order sent) and every reply is in before any parse runs: a reply that
    // never comes or a connection that ends fails the whole batch with that
    // error, with nothing parsed. Then each reply is checked and parsed in
    // order, as Issue does; the first failure is shown with its request's
    // prefix and raised, and the parses after it do not run. Answers false
    // without sending when CanIssue does not allow it (a batch of one
    // request in flight: when a request could not be made).
    bool IssueBatch(std::span<BatchRequest> batch);

    // Requests sent and round trips waited for since the client was made. A
    // request sent before the reply of another was taken counts no new round
    // trip: the round trips are the longest chain of requests each sent
    // after the reply it waited for.
    int64_t RoundTrips() const { return roundTrips_; }

    // Records an error of the operation named by prefix and shows it once.
    void ReportError(std::string_view prefix, const EServidorDadosError& error);
    // Runs f; an EServidorDadosError it raises is reported with prefix and raised on.
    template <typename F>
    decltype(auto) RaiseShownOnError(std::string_view prefix, F&& f) {
        try {
            return f();
        } catch (const EServidorDadosError& error) {
            ReportError(prefix, error);
            throw;
        }
    }

    // ---- Database handles (handle_commands.cpp) --------------------------------
    // Slots may be null; positions count every slot from 0.
    void CreateHandles(std::span<tClienteBD* const> handles);
    bool OpenHandles(std::span<tClienteBD* const> handles);
    void CloseHandles(std::span<tClienteBD* const> handles);

    // ---- Files on the data server (remote_files.cpp) ---------------------------
    static constexpr int32_t kFilePieceSize = 524288;
    struct OpenedFile {
        int32_t Number = 0;  // above 0 when opened
        int32_t Size = 0;
    };
    bool CreateFolder(std::string_view path);
    bool DeleteServerFile(std::string_view path);
    bool ServerFileExists(std::string_view path);
    // create: "AICreateSingle" (for writing) instead of "AIOpen".
    OpenedFile OpenFile(std::string_view path, bool create);
    bool CloseFile(int32_t file);
    bool TruncateFile(int32_t file);
    // Answers the bytes read into destination (at most count).
    int32_t ReadFile(int32_t file, int32_t count, char* destination);
    int32_t WriteFile(int32_t file, int32_t count, const char* source);
    bool ReadTextFile(std::string_view path, std::vector<std::string>& lines,
                      ProgressIndicator* progress = nullptr);
    bool ReadFileToStream(std::string_view path, std::string& stream,
                          ProgressIndicator* progress = nullptr);
    bool WriteStreamToFile(std::string_view path, std::string_view stream,
                           ProgressIndicator* progress = nullptr);

    bool Busy() const { return busy_; }
    int32_t RequestCounter() const { return requestCounter_; }
    int32_t RequestNumber() const { return requestNumber_; }
    int32_t Command() const { return command_; }
    int32_t ReplyCode() const { return replyCode_; }
    const std::string& ReplyText() const { return reply_.Message; }
    const std::string& ReplyData() const { return reply_.Data; }
    int32_t LastErrorCode() const { return lastErrorCode_; }
    const std::string& LastErrorText() const { return lastErrorText_; }

    tMovListaCdHandles& Handles() { return *handles_; }

  private:
    void HandleConnected();
    void NotifyConnected();
    void HandleClosed();
    void HandleError(int category, int number);
    bool Authenticate();
    // While authenticating: why the peer is no data server (empty: the
    // failure's own text will do).
    std::string NotADataServerText(int code);
    void ResetServerInfo();
    // Takes out every frame received; true when one said "still working".
    bool TakeReplies();
    // One turn of a wait: the program's events, then, unless they brought the
    // reply, the connection's I/O for at most one slice. A "still working"
    // reply taken on the way restarts start.
    void WaitTurn(std::chrono::steady_clock::time_point& start);
    // WaitReply without its check of the result code.
    void WaitArrival();
    // The round trip a request sent now begins, and the note that the reply
    // of a request sent in round trip `trip` was taken.
    int64_t TripOfNextSend();
    void NoteReplyTaken(int64_t trip);
    void ParseReply(const tBlocoDados& frame);
    bool AskToWaitOn();
    [[noreturn]] void Fail(int code, const std::string& text = {});
    void SendNumbered(RequestEnvelope& request, int32_t number);
    void ThrowIfConnectionEnded(uint64_t serial) const;

    // Whole-file transfers (remote_files.cpp). The TCD stays busy from the open
    // to the close; the transfer's own requests go through ownTurn_, any other
    // request is refused with code 8 meanwhile. The pieces keep up to
    // `inFlight` requests with consecutive numbers on the wire; the server
    // answers a connection's requests in order, so the replies are taken in
    // order. next builds the next piece's request and answers its size (0:
    // none to ask now); take handles the oldest piece's reply with the size it
    // was asked for (false: the transfer ends, the pieces still on the wire
    // are abandoned).
    //
    // Downloads keep one piece on the wire unless the installation settings
    // allow more (InstallationSettings::RequestsInFlight): a data server may
    // rely on one request at a time. Our own server takes two, enough for it
    // to read and pack a piece while the client takes in the one before; a
    // read the transfer abandons changes nothing. An upload sends a piece only once the one
    // before was written whole, so that a short or refused write leaves the
    // file as written up to there, with nothing written after it.
    size_t DownloadPiecesInFlight() const;
    bool RunPieces(int command, size_t inFlight,
                   const std::function<int32_t(RequestEnvelope&)>& next,
                   const std::function<bool(int32_t, const IndividualFileReply&)>& take);
    // Opens the file (create: for writing), runs body and closes the file
    // whatever happens; the TCD is busy all along. Answers body's answer, false
    // when the file did not open.
    bool RunTransfer(std::string_view path, bool create,
                     const std::function<bool(const OpenedFile&)>& body);
    bool ReadPiecesToStream(const OpenedFile& opened, std::string& stream,
                            ProgressIndicator* progress);
    bool WritePiecesFromStream(const OpenedFile& created, std::string_view stream,
                               ProgressIndicator* progress);
    // Issues a request of the transfer itself.
    template <typename F>
    decltype(auto) OwnTurn(F&& f) {
        ownTurn_ = true;
        struct Reset {
            bool& own;
            ~Reset() { own = false; }
        } reset{ownTurn_};
        return f();
    }

    std::unique_ptr<DataConnection> connection_;
    tSDProtComSocket framing_;
    std::unique_ptr<tMovListaCdHandles> handles_;
    std::recursive_mutex connectLock_;

    std::string address_{kDefaultAddress};
    int port_ = kDefaultPort;
    std::filesystem::path workingFolder_;
    InstallationSettings installation_;
    int32_t replyTimeLimitMs_ = kDefaultReplyTimeLimitMs;
    int32_t sendTimeLimitMs_ = tSDProtComSocket::kSendTimeLimitMs;

    bool connecting_ = false;
    bool accepted_ = false;
    bool authenticating_ = false;
    bool waitCursor_ = true;
    uint64_t connectionSerial_ = 0;
    std::string serverName_;
    double serverVersion_ = 0;
    std::string serverDescription_;
    int32_t serverThreadId_ = 0;
    int socketErrorCategory_ = 0;
    int socketErrorCode_ = 0;

    int32_t requestCounter_ = 0;
    int32_t requestNumber_ = 0;
    bool busy_ = false;
    bool replyArrived_ = false;
    int32_t command_ = 0;
    int32_t replyCode_ = -1;
    ReplyEnvelope reply_;
    // The data part of the reply that arrived, in receivedFrame_ until the next
    // frame is taken; when replyInFrame_ is set, reply_.Data is left empty.
    std::string_view replyData_;
    bool replyInFrame_ = false;
    bool transferring_ = false;
    // Whether the last small request's reply came quickly enough for the next
    // wait to poll before sleeping (tcd_request.cpp).
    bool serverNear_ = true;
    bool ownTurn_ = false;
    int64_t roundTrips_ = 0;
    int64_t takenTrip_ = 0;
    int32_t lastErrorCode_ = 0;
    std::string lastErrorText_;

    // Buffers reused by every request, so large transfers do not allocate anew.
    std::string encoded_;
    tBlocoDados packedFrame_{1};
    tBlocoDados receivedFrame_{1};
};

}  // namespace kovra

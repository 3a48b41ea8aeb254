#include "dataserver/request_dispatcher.h"

#include <exception>

#include "dataclient/codec/commands.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataserver/access_token.h"

namespace kovra::server {

namespace {

constexpr int kAuthenticateCommand = 61;

// The envelope carries the message as text of at most 99999 bytes without
// zero bytes; a store message that breaks that must not cost the reply.
void MakeMessageSendable(std::string& message) {
    std::erase(message, '\0');
    if (message.size() > kMaxMessageLength) message.resize(kMaxMessageLength);
}

// The final reply is never "still working", and its code fits three digits.
void MakeFinal(ReplyEnvelope& reply) {
    if (reply.ResultCode == kResultStillWorking || reply.ResultCode < 0 || reply.ResultCode > 999) {
        reply.ResultCode = kResultFailed;
    }
}

// The parameter lines before the data marker, counted before the request is
// decoded: each decoded line costs far more than its bytes.
std::size_t ParameterLines(std::string_view message, std::size_t most) {
    // Values hold no line breaks, so the first line that begins with the data
    // marker is the marker's own line; the data after it may hold any bytes.
    const auto marker = message.find("\n" + std::string(kDataMarker));
    const auto lines = message.substr(0, marker);
    std::size_t count = 0;
    for (auto at = lines.find('\n'); at != std::string_view::npos; at = lines.find('\n', at + 1)) {
        if (++count > most) break;
    }
    return count;
}

}  // namespace

ReplyEnvelope FailureReply(int requestNumber, std::string message) {
    ReplyEnvelope reply;
    reply.RequestNumber = requestNumber;
    reply.ResultCode = kResultFailed;
    reply.Message = std::move(message);
    return reply;
}

RequestDispatcher::RequestDispatcher(const ServerSettings& settings, RequestHandler handler)
    : settings_(settings),
      handler_(std::move(handler)),
      clock_([] { return std::chrono::steady_clock::now(); }) {}

std::optional<ReplyEnvelope> RequestDispatcher::Dispatch(SessionState& session,
                                                         std::string_view message,
                                                         const InterimSender& sendInterim) {
    RequestEnvelope request;
    // The header line counts as one.
    if (ParameterLines(message, settings_.ParameterLines + 1) > settings_.ParameterLines + 1) {
        DecodeRequest(message.substr(0, 16), request);
        if (request.RequestNumber < 0) return std::nullopt;
        return FailureReply(request.RequestNumber, "Pedido com linhas de par\xE2metros demais.");
    }
    if (DecodeRequest(message, request) != CodecError::None) {
        if (request.RequestNumber < 0) return std::nullopt;
        return FailureReply(request.RequestNumber, "Pedido mal formado.");
    }
    if (request.Command == kAuthenticateCommand) return Authenticate(session, request);
    // Before authenticating a client has nothing to ask but to authenticate.
    if (!session.Authenticated) return std::nullopt;
    const CommandSpec* command = FindCommand(request.Command);
    if (command == nullptr) {
        return FailureReply(request.RequestNumber,
                            "Comando desconhecido: " + std::to_string(request.Command) + ".");
    }
    auto bad = FindBadParameter(*command, request);
    if (!bad.empty()) {
        return FailureReply(request.RequestNumber,
                            "Par\xE2metro ausente ou inv\xE1lido: " + bad + ".");
    }
    auto reply = CallHandler(session, request, sendInterim);
    if (request.Command == kLoginCommand) {
        session.LoggedIn =
            reply.ResultCode == kResultOk && !reply.Data.empty() && reply.Data[0] != 0;
    }
    return reply;
}

ReplyEnvelope RequestDispatcher::Authenticate(SessionState& session,
                                              const RequestEnvelope& request) const {
    const std::string* offered = request.Find("SDSAP");
    session.Authenticated = offered != nullptr && SameAccessToken(settings_.AccessToken, *offered);
    session.LoginNeeded = settings_.CheckAccess;
    ReplyEnvelope reply;
    reply.RequestNumber = request.RequestNumber;
    reply.ResultCode = kResultOk;
    AuthenticationReply data;
    if (session.Authenticated) {
        data.Text = BuildNameValueLines({
            {"SDAUTSERVIDORNOME", settings_.ServerName},
            {"SDAUTSERVIDORVERSAO", settings_.ServerVersion},
            {"SDAUTSERVIDORDESCRICAO", settings_.ServerDescription},
            {"SDAUTSERVIDORTHREADID", std::to_string(session.SessionId)},
        });
    } else {
        // The client drops a server that refuses it without showing anything;
        // the message is there for other tools.
        data.Result = kAuthenticationRefused;
        reply.Message = "Chave de acesso inv\xE1lida.";
    }
    reply.Data = BuildAuthenticationReply(data);
    return reply;
}

ReplyEnvelope RequestDispatcher::CallHandler(const SessionState& session,
                                             const RequestEnvelope& request,
                                             const InterimSender& sendInterim) {
    auto last = clock_();
    auto keepAlive = [&] {
        auto now = clock_();
        if (now - last < kKeepAliveInterval) return;
        last = now;
        ReplyEnvelope interim;
        interim.RequestNumber = request.RequestNumber;
        interim.ResultCode = kResultStillWorking;
        sendInterim(interim);
    };
    ReplyEnvelope reply;
    try {
        reply = handler_(session.SessionId, request, keepAlive);
    } catch (const std::exception&) {
        return FailureReply(request.RequestNumber, "Erro interno do servidor de dados.");
    }
    reply.RequestNumber = request.RequestNumber;
    MakeFinal(reply);
    MakeMessageSendable(reply.Message);
    return reply;
}

}  // namespace kovra::server
